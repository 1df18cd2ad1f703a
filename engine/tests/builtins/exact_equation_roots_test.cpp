#include <gtest/gtest.h>

#include <string>

#include "both_modes.h"

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::expect_lines_in_both_modes;

// Roots print as a plain line prints the same number in the same mode: whole numbers with every
// digit, fractions in exact mode, rounded decimals marked "≈" in Decimal mode.
TEST(ExactEquationRoots, LinearEquationsWithExactCoefficientsSolveExactly) {
  const BothModesCase cases[] = {
      {"x/1000000 = 1", "x = 1,000,000"},
      {"1e-7*x = 1", "x = 10,000,000"},
      {"solve(x/1000000 = 1)", "x = 1,000,000"},
      {"x/10^30 = 1", "x = 1,000,000,000,000,000,000,000,000,000,000"},
      {"solve(x = 2^100)", "x = 1,267,650,600,228,229,401,496,703,205,376"},
      {"solve(3x = 10^30)", "x = 1000000000000000000000000000000/3",
       "x \u2248 333,333,333,333,333,333,333,333,333,333.3333"},
      {"x/3 = 10^20", "x = 300,000,000,000,000,000,000"},
      {"x/3 = 10^15", "x = 3,000,000,000,000,000"},
      {"x/3 = 10^14", "x = 300,000,000,000,000"},
      {"7*x = -2", "x = -2/7", "x \u2248 -0.2857"},
      {"3*x = 1", "x = 1/3", "x \u2248 0.3333"},
      {"solve(3x = 2)", "x = 2/3", "x \u2248 0.6667"},
      {"solve(x = 1/3)", "x = 1/3", "x \u2248 0.3333"},
      {"solve(x = 0.1 + 0.2)", "x = 3/10", "x = 0.3"},
      {"1.5*x = 3", "x = 2"},
      {"solve(t/1000 == 7, t)", "t = 7,000"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ExactEquationRoots, RationalRootsOfHigherDegreesAreExact) {
  const BothModesCase cases[] = {
      {"x^2 = 1/4", "x = -1/2, x = 1/2", "x = -0.5, x = 0.5"},
      {"x^2 = 9/4", "x = -3/2, x = 3/2", "x = -1.5, x = 1.5"},
      {"x^2 = 10^40", "x = -100,000,000,000,000,000,000, x = 100,000,000,000,000,000,000"},
      {"x^2 = 10^28", "x = -100,000,000,000,000, x = 100,000,000,000,000"},
      {"x^2 - 2*x + 1 = 0", "x = 1"},
      {"x^3 - x = 0", "x = -1, x = 0, x = 1"},
      {"x^3 = 10^30",
       "x = 10,000,000,000, x ≈ -5,000,000,000 + 8,660,254,037.8444i, x ≈ -5,000,000,000 - "
       "8,660,254,037.8444i"},
      {"2*x^3 = 1/4", "x = 1/2, x ≈ -0.25 + 0.433i, x ≈ -0.25 - 0.433i",
       "x = 0.5, x ≈ -0.25 + 0.433i, x ≈ -0.25 - 0.433i"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ExactEquationRoots, RootsOutsideTheDoublesStayExact) {
  const BothModesCase cases[] = {
      // Too long to read as fractions, these roots show their decimals, which are all of them.
      {"solve(1e200*x = 1e-200)", "x = 1.0000e-400"},
      {"x^2 = 1e-700", "x = -1.0000e-350, x = 1.0000e-350"},
      {"solve(x^2 = 1e-700)", "x = -1.0000e-350, x = 1.0000e-350"},
      {"3x + 1 = 0", "x = -1/3", "x \u2248 -0.3333"},
      {"solve(3x + 1 = 0)", "x = -1/3", "x \u2248 -0.3333"},
      {"-1/3", "-1/3", "\u2248 -0.3333"},
      {"2*x = 3e-40", "x = 3/2" + std::string(40, '0'), "x = 1.5000e-40"},
      {"x^3 = 1e-300", "x = 1.0000e-100, x ≈ -5.0000e-101 + 8.6603e-101i, x ≈ -5.0000e-101 - 8.6603e-101i"},
      {"x/7 = 10^40", "x = 70,000,000,000,000,000,000,000,000,000,000,000,000,000"},
      {"4*x^2 = 9", "x = -3/2, x = 3/2", "x = -1.5, x = 1.5"},
  };
  expect_lines_in_both_modes(cases);
  // Decimal mode shows this root as its plain line does, through the float display.
  EXPECT_EQ(test_support::last_line_text("2*x = 10000000000000001"), "x = 10000000000000001/2");
}

// Roots without an exact form are refined until every digit shown is right, also where mixed sizes
// of coefficients or the range of doubles defeat a float computation. Each is marked "≈" in both
// modes, as its digits only approach it; a complex root shown exactly ("x = i") is not.
TEST(ExactEquationRoots, IrrationalRootsShowOnlyRightDigits) {
  const BothModesCase cases[] = {
      {"solve(x^2 = 2*10^16)", "x ≈ -141,421,356.2373, x ≈ 141,421,356.2373",
       "x \u2248 -141,421,356.2373, x \u2248 141,421,356.2373"},
      {"solve(x^2 = 10^17)", "x ≈ -316,227,766.0168, x ≈ 316,227,766.0168",
       "x \u2248 -316,227,766.0168, x \u2248 316,227,766.0168"},
      {"solve(x^2 - 2*x - 10^16 = 0)", "x ≈ -99,999,999, x ≈ 100,000,001",
       "x \u2248 -99,999,999, x \u2248 100,000,001"},
      {"solve(x^2 - 10^8*x + 1 = 0)", "x ≈ 1.0000e-8, x ≈ 100,000,000",
       "x \u2248 1.0000e-8, x \u2248 100,000,000"},
      {"solve(x^2 - 10^20*x + 1 = 0)", "x ≈ 1.0000e-20, x ≈ 100,000,000,000,000,000,000",
       "x \u2248 1.0000e-20, x \u2248 100,000,000,000,000,000,000"},
      {"solve(x^2 = 2*10^40)", "x ≈ -141,421,356,237,309,504,880.1689, x ≈ 141,421,356,237,309,504,880.1689",
       "x \u2248 -141,421,356,237,309,504,880.1689, x \u2248 141,421,356,237,309,504,880.1689"},
      {"x^2 = 2e-700", "x ≈ -1.4142e-350, x ≈ 1.4142e-350", "x \u2248 -1.4142e-350, x \u2248 1.4142e-350"},
      {"x^2 = 99999e-700", "x ≈ -3.1623e-348, x ≈ 3.1623e-348",
       "x \u2248 -3.1623e-348, x \u2248 3.1623e-348"},
      {"x^2 + x - 1e-700 = 0", "x ≈ -1, x ≈ 1.0000e-700", "x \u2248 -1, x \u2248 1.0000e-700"},
      {"x^2 = -2e-700", "x ≈ 1.4142e-350i, x ≈ -1.4142e-350i"},
      {"x^2 + 2e-700*x + 2e-1400 = 0", "x ≈ -1.0000e-700 + 1.0000e-700i, x ≈ -1.0000e-700 - 1.0000e-700i"},
      {"x^2 = 2", "x ≈ -1.4142, x ≈ 1.4142", "x \u2248 -1.4142, x \u2248 1.4142"},
      {"solve(x^2 = 2)", "x ≈ -1.4142, x ≈ 1.4142", "x \u2248 -1.4142, x \u2248 1.4142"},
      {"solve(x^2 - x - 1 = 0)", "x ≈ -0.618, x ≈ 1.618", "x \u2248 -0.618, x \u2248 1.618"},
      {"x^2 + 1 = 0", "x = i, x = -i"},
      {"solve(x^3 = 2 * 10^-30)",
       "x ≈ 1.2599e-10, x ≈ -6.2996e-11 + 1.0911e-10i, x ≈ -6.2996e-11 - 1.0911e-10i",
       "x \u2248 1.2599e-10, x \u2248 -6.2996e-11 + 1.0911e-10i, x \u2248 -6.2996e-11 - 1.0911e-10i"},
  };
  expect_lines_in_both_modes(cases);
}

// π, e and square roots in a coefficient: the equation is the polynomial it is, solved with its
// coefficients to as many digits as the roots shown need, each rounded root marked "≈".
TEST(ExactEquationRoots, CoefficientsWithPiOrARootSolveAsTheirPolynomial) {
  const BothModesCase cases[] = {
      {"solve(pi*x = 10^20)", "x \u2248 31,830,988,618,379,067,153.7768"},
      {"pi*x = 10^20", "x \u2248 31,830,988,618,379,067,153.7768"},
      {"solve(sqrt(2)*x = 10^16)", "x \u2248 7,071,067,811,865,475.244"},
      {"solve(x^2 = 10^17*pi)", "x \u2248 -560,499,121.6398, x \u2248 560,499,121.6398"},
      {"solve(x^2 = 10^-400*pi)", "x \u2248 -1.7725e-200, x \u2248 1.7725e-200"},
      {"solve(x^2 + pi = 0)", "x \u2248 1.7725i, x \u2248 -1.7725i"},
      {"solve(e*x^2 - x - 1 = 0)", "x \u2248 -0.4499, x \u2248 0.8177"},
      {"solve(x^3 - pi*x = 0)", "x \u2248 -1.7725, x = 0, x \u2248 1.7725"},
      {"solve(x^3 = 10^30*sqrt(2))",
       "x \u2248 11,224,620,483.0937, x \u2248 -5,612,310,241.5469 + 9,720,806,486.1983i, "
       "x \u2248 -5,612,310,241.5469 - 9,720,806,486.1983i"},
      {"solve(sin(1)*x = 2)", "x \u2248 2.3768"},
      {"solve(2^(1/3)*x = 1)", "x \u2248 0.7937"},
      {"solve(exp(100)*x = 1)", "x \u2248 3.7201e-44"},
      {"solve(ln(2)*x = 1)", "x \u2248 1.4427"},
      {"solve(2^pi*x = 1)", "x \u2248 0.1133"},
      // Exact roots stay exact; a double root is listed once.
      {"solve(pi*x = 2*pi)", "x = 2"},
      {"solve(pi*x = 0)", "x = 0"},
      {"solve(sqrt(2)*sqrt(3)*x - sqrt(6)*x + x = 1)", "x = 1"},
      {"solve(x^2 - 2*sqrt(2)*x + 2 = 0)", "x \u2248 1.4142"},
      {"solve(pi = 3)", "no solution"},
  };
  expect_lines_in_both_modes(cases);
}

// Powers of ten with negative exponents beyond the doubles are exact rationals, never zero; too long
// to show as fractions, they show their exact decimals.
TEST(ExactEquationRoots, TinyExactConstantsStayExact) {
  const BothModesCase cases[] = {
      {"solve(x = 10^-400)", "x = 1.0000e-400"},
      {"solve(x^2 = 10^-300)", "x = -1.0000e-150, x = 1.0000e-150"},
      {"solve(x*10^400 = 3)", "x = 3.0000e-400"},
      {"solve(x*10^40 = 3)", "x = 3/10000000000000000000000000000000000000000", "x = 3.0000e-40"},
  };
  expect_lines_in_both_modes(cases);
}

// Every degree lists every root: the real ones in increasing order, then the complex ones.
TEST(ExactEquationRoots, EveryDegreeListsItsComplexRootsToo) {
  const BothModesCase cases[] = {
      {"solve(x^4 - 1 = 0)", "x = -1, x = 1, x = i, x = -i"},
      {"solve(x^4 + x + 1 = 0)",
       "x ≈ -0.7271 + 0.43i, x ≈ -0.7271 - 0.43i, x ≈ 0.7271 + 0.9341i, x ≈ 0.7271 - 0.9341i"},
      {"solve(x^4 - 10^16 = 0)", "x = -10,000, x = 10,000, x = 10,000i, x = -10,000i"},
      {"solve(x^5 - 10^30*x - 1 = 0)",
       "x ≈ -31,622,776.6017, x ≈ -1.0000e-30, x ≈ 31,622,776.6017, x ≈ 31,622,776.6017i, x ≈ "
       "-31,622,776.6017i"},
      {"x^3 = 2", "x ≈ 1.2599, x ≈ -0.63 + 1.0911i, x ≈ -0.63 - 1.0911i"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ExactEquationRoots, OtherEquationsKeepTheirNumericRoots) {
  const BothModesCase cases[] = {
      {"solve(x^2 = 4)", "x = -2, x = 2"},
      {"solve(x^2 - 4)", "x = -2, x = 2"},
      {"solve(4 = x^2)", "x = -2, x = 2"},
      {"2*x + 4 = 0", "x = -2"},
      {"x^2 + 2*x + 5 = 0", "x = -1 + 2i, x = -1 - 2i"},
      {"x + 1 = x", "no solution"},
      {"solve(x = x)", "all real numbers"},
      {"solve(x = 12345)", "x = 12,345"},
      {"solve(t^2 == 9, t)", "t = -3, t = 3"},
      {"solve(x == 2)", "x = 2"},
  };
  expect_lines_in_both_modes(cases);
}

// A literal past a double's range is its exact value, as 10^400 is; past the size of exact values
// it is too large.
TEST(ExactEquationRoots, NumbersBeyondADoubleAreExactOrAnOverflow) {
  std::string power = "1";
  for (int group = 0; group < 50; ++group) power += ",000";
  std::string root200 = "1";
  for (int group = 0; group < 200 / 3; ++group) root200 += ",000";
  root200.insert(1, std::string(200 % 3, '0'));
  const BothModesCase cases[] = {
      {"solve(x^2 = 1e400)", "x = -" + root200 + ", x = " + root200},
      {"solve(x^2 = 10^400)", "x = -" + root200 + ", x = " + root200},
      {"solve(x^2 = -1e400)", "x = " + root200 + "i, x = -" + root200 + "i"},
      {"solve(sqrt(1e400) = x)", "x = " + root200},
      {"solve(x = 1e1000000)", "Mathematical overflow occurred"},
      {"solve(x^2 = 1e300)", "x = -" + power + ", x = " + power},
      {"solve(x + y = 1)", "Evaluation error: Unbound variable: y"},
      {"x^3 = 1e300 * x", "x = -" + power + ", x = 0, x = " + power},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
