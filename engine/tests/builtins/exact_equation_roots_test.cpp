#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

TEST(ExactEquationRoots, LinearEquationsWithExactCoefficientsSolveExactly) {
  const LineCase cases[] = {
      {"x/1000000 = 1", "x = 1,000,000"},
      {"1e-7*x = 1", "x = 10,000,000"},
      {"solve(x/1000000 = 1)", "x = 1,000,000"},
      {"x/10^30 = 1", "x = 1e30"},
      {"x/3 = 10^20", "x = 300,000,000,000,000,000,000"},
      {"x/3 = 10^15", "x = 3,000,000,000,000,000"},
      {"x/3 = 10^14", "x = 300,000,000,000,000"},
      {"7*x = -2", "x = -2/7"},
      {"3*x = 1", "x = 1/3"},
      {"solve(x = 1/3)", "x = 1/3"},
      {"solve(x = 0.1 + 0.2)", "x = 3/10"},
      {"1.5*x = 3", "x = 2"},
      {"solve(t/1000 == 7, t)", "t = 7,000"},
  };
  expect_lines(cases);
}

TEST(ExactEquationRoots, RationalRootsOfHigherDegreesAreExact) {
  const LineCase cases[] = {
      {"x^2 = 1/4", "x = -1/2, x = 1/2"},
      {"x^2 = 9/4", "x = -3/2, x = 3/2"},
      {"x^2 = 10^40", "x = -100,000,000,000,000,000,000, x = 100,000,000,000,000,000,000"},
      {"x^2 = 10^28", "x = -100,000,000,000,000, x = 100,000,000,000,000"},
      {"x^2 - 2*x + 1 = 0", "x = 1"},
      {"x^3 - x = 0", "x = -1, x = 0, x = 1"},
      {"x^3 = 10^30", "x = 10,000,000,000"},
      {"2*x^3 = 1/4", "x = 1/2"},
  };
  expect_lines(cases);
}

// Exact roots print as plain lines print exact numbers, also where no double holds them.
TEST(ExactEquationRoots, RootsOutsideTheDoublesStayExact) {
  const LineCase cases[] = {
      {"solve(1e200*x = 1e-200)", "x = 1e-400"},
      {"solve(x^2 = 1e-700)", "x = -1e-350, x = 1e-350"},
      {"x^2 = 1e-700", "x = -1e-350, x = 1e-350"},
      {"2*x = 10000000000000001", "x = 10000000000000001/2"},
      {"3x + 1 = 0", "x = -1/3"},
      {"solve(3x + 1 = 0)", "x = -1/3"},
      {"-1/3", "-1/3"},
      {"x^3 = 1e-300", "x = 1e-100"},
      {"2*x = 3e-40", "x = 1.5e-40"},
      {"x/7 = 10^40", "x = 7e40"},
      {"4*x^2 = 9", "x = -3/2, x = 3/2"},
  };
  expect_lines(cases);
}

// Roots without an exact form that lie beyond the doubles are computed wider than a double.
TEST(ExactEquationRoots, IrrationalRootsBeyondTheDoublesKeepTheirDigits) {
  const LineCase cases[] = {
      {"x^2 = 2e-700", "x = -1.4142e-350, x = 1.4142e-350"},
      {"x^2 = 99999e-700", "x = -3.1623e-348, x = 3.1623e-348"},
      {"x^2 + x - 1e-700 = 0", "x = -1, x = 1.0000e-700"},
      {"x^2 = -2e-700", "x = 1.4142e-350i, x = -1.4142e-350i"},
      {"x^2 + 2e-700*x + 2e-1400 = 0", "x = -1.0000e-700 + 1.0000e-700i, x = -1.0000e-700 - 1.0000e-700i"},
      {"x^2 = 2", "x = -1.4142, x = 1.4142"},
      {"x^2 + 1 = 0", "x = i, x = -i"},
  };
  expect_lines(cases);
}

TEST(ExactEquationRoots, OtherEquationsKeepTheirNumericRoots) {
  const LineCase cases[] = {
      {"solve(x^2 = 4)", "x = -2, x = 2"},
      {"solve(x^2 - 4)", "x = -2, x = 2"},
      {"solve(4 = x^2)", "x = -2, x = 2"},
      {"2*x + 4 = 0", "x = -2"},
      {"x^2 = 2", "x = -1.4142, x = 1.4142"},
      {"x^3 = 2", "x = 1.2599"},
      {"x^2 + 1 = 0", "x = i, x = -i"},
      {"x^2 + 2*x + 5 = 0", "x = -1 + 2i, x = -1 - 2i"},
      {"x + 1 = x", "no solution"},
      {"solve(x = x)", "all real numbers"},
      {"solve(x = 12345)", "x = 12,345"},
      {"solve(t^2 == 9, t)", "t = -3, t = 3"},
      {"solve(x == 2)", "x = 2"},
  };
  expect_lines(cases);
}

// A literal past a double's range is its exact value, as 10^400 is; past the size of exact values
// it is too large.
TEST(ExactEquationRoots, NumbersBeyondADoubleAreExactOrAnOverflow) {
  const LineCase cases[] = {
      {"solve(x^2 = 1e400)", "x = -1e200, x = 1e200"},
      {"solve(x^2 = 10^400)", "x = -1e200, x = 1e200"},
      {"solve(x^2 = -1e400)", "Mathematical overflow occurred"},
      {"solve(sqrt(1e400) = x)", "x = 1e200"},
      {"solve(x = 1e1000000)", "Mathematical overflow occurred"},
      {"solve(x^2 = 1e300)", "x = -1e150, x = 1e150"},
      {"solve(x + y = 1)", "Evaluation error: Unbound variable: y"},
      {"x^3 = 1e300 * x", "x = -1e150, x = 0, x = 1e150"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
