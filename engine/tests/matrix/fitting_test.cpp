/*
 * Checks polynomial fitting and linear interpolation through the text the calculator shows. Most
 * cases are tables of input lines given to expect_lines; the large fit builds its input in a loop
 * and compares the text from last_line_text directly. The cases range from small exact fits to
 * points whose squares, or whose values, lie outside a double's range. The refusals also fix the
 * order in which arguments are checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "matrix_support.h"

namespace kiv::matrix_tests {
namespace {

TEST(Polyfit, TextWithRSquared) {
  // Lower terms with a zero coefficient are left out, but the leading term is kept, hence "0*x +
  // 5". The degree is cut to a whole number, so 2.9 fits a quadratic, and -1 is raised to 0, which
  // gives the mean 7/3. For y = 1, 3, 2, 4 the squared residuals sum to 1.8 and the spread about
  // the mean to 5, so R² is 1 - 1.8/5 = 0.64. Constant y values have no spread, and R² is then
  // given as 1.
  const LineCase cases[] = {
      {"polyfit([1, 2, 3], [2, 4, 6])", "y = 2*x (R² = 1)"},
      {"polyfit([1, 2, 3], [5, 5, 5])", "y = 0*x + 5 (R² = 1)"},
      {"polyfit([1, 2, 3, 4], [1, 4, 9, 16], 2)", "y = x^2 (R² = 1)"},
      {"polyfit([1, 2, 3], [-2, -4, -6])", "y = -2*x (R² = 1)"},
      {"polyfit([0, 1, 2], [-1, 1, 3])", "y = 2*x - 1 (R² = 1)"},
      {"polyfit([0; 1; 2], [1; 2; 3])", "y = x + 1 (R² = 1)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 4])", "y = 4/5*x + 1/2 (R² = 0.64)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 4], 2.9)", "y = 0*x^2 + 4/5*x + 1/2 (R² = 0.64)"},
      {"polyfit([1, 2, 3], [1, 2, 4], -1)", "y = 7/3 (R² = 0)"},
      {"POLYFIT([1, 2, 3], [2, 4, 6], 1)", "y = 2*x (R² = 1)"},
  };
  expect_lines(cases);
}

// A cubic through a thousand points over years: with the x values far from 0, the fit keeps its
// digits whether it is made exactly (degree 3) or, past the exact budget, in doubles (degree 4).
TEST(Polyfit, PointsFarFromZeroKeepTheirDigits) {
  std::string xs, ys;
  for (int i = 0; i < 1000; ++i) {
    const double x = 1990 + i * 0.03;
    // The curve is written around 2005, but the fit must report it in powers of x. The x^2
    // coefficient becomes -3 * 2005 * 0.001 = -6.015, and the constant is -8,060,150.125 - 4,010 +
    // 7 = -8,064,153.125. Large terms cancel over x from 1990 to about 2020, which is what costs a
    // naive fit its digits.
    const double y = 0.001 * (x - 2005) * (x - 2005) * (x - 2005) + 2 * (x - 2005) + 7;
    char text[64];
    // Seventeen significant digits identify a double uniquely, so the text carries the computed
    // points without further loss. The first point gets no separator.
    std::snprintf(text, sizeof text, "%s%.17g", i == 0 ? "" : ", ", x);
    xs += text;
    std::snprintf(text, sizeof text, "%s%.17g", i == 0 ? "" : ", ", y);
    ys += text;
  }
  EXPECT_EQ(last_line_text("polyfit([" + xs + "], [" + ys + "], 3)"),
            "y ≈ 0.001*x^3 - 6.015*x^2 + 12,062.075*x - 8,064,153.125 (R² = 1)");
  // In doubles the constant term is right to its ten-millionth part, the rest to every digit shown.
  const std::string quartic = last_line_text("polyfit([" + xs + "], [" + ys + "], 4)");
  EXPECT_TRUE(quartic.starts_with("y ≈ 0*x^4 + 0.001*x^3 - 6.015*x^2 + 12,062.075*x - 8,064,153.12"))
      << quartic;
  EXPECT_TRUE(quartic.ends_with(" (R² = 1)")) << quartic;
  // Points past the range of exact work and whose squares overflow the doubles fit as well.
  EXPECT_EQ(last_line_text("polyfit([1e300, 2e300], [1, 2])"), "y = 1.0000e-300*x (R² = 1)");
}

TEST(Polyfit, PointsPastADoublesRangeAtTheirOwnScale) {
  // exp(-1000) is below the smallest double and exp(1000) above the largest, so the points cannot
  // be converted to doubles as they stand. In the third row, with s = exp(1000), the slope is 2.5
  // and the intercept -2/3 * s, about -1.3134e434. The last row shows that the count of points is
  // still checked at these scales.
  const LineCase cases[] = {
      {"polyfit(exp(-1000) * [1, 2, 3], [2, 4, 6])", "y ≈ 3.9401e434*x (R² = 1)"},
      {"polyfit([1, 2, 3], exp(1000) * [1, 2, 3])", "y ≈ 1.9701e434*x (R² = 1)"},
      {"polyfit(exp(1000) * [1, 2, 3], exp(1000) * [2, 4, 7])", "y ≈ 2.5*x - 1.3134e434 (R² = 0.9868)"},
      {"polyfit(1e-400 * [1, 2, 3], 1e-400 * [2, 4, 6])", "y = 2*x (R² = 1)"},
      {"polyfit(exp(-1000) * [1, 2, 3], [2, 4, 6], 3)",
       "Evaluation error: polyfit error: number of points (3) must be greater than polynomial degree (3)"},
  };
  expect_lines(cases);
}

TEST(Polyfit, Refusals) {
  // The rows with several faults fix the order of checks: the degree's kind comes before x and y,
  // x before y, and unequal lengths before the number of points. Matrices are read as flat lists,
  // so two of 2x501 are 1002 points, and degree 1 needs a 1002x2 system. A degree of 10^30 is
  // clamped to 2^64 - 1, the number the message shows, instead of wrapping to a small degree.
  // Equal x values make the system singular.
  const LineCase cases[] = {
      {"polyfit([1, 2, 3], [1, 2, 3], 3)",
       "Evaluation error: polyfit error: number of points (3) must be greater than polynomial degree (3)"},
      {"polyfit([1, 2, 3], [1, 2, 3, 4], 3)",
       "Evaluation error: polyfit error: x length (3) must match y length (4)"},
      {"polyfit(1, 2, \"a\")", "Evaluation error: polyfit degree must be an integer"},
      {"polyfit(1, [1])", "Evaluation error: polyfit x must be a vector/matrix: e.g. [1, 2, 3]"},
      {"polyfit([1], 2)", "Evaluation error: polyfit y must be a vector/matrix: e.g. [2, 4, 6]"},
      {"polyfit([1, 1, 1], [1, 2, 3])",
       "Evaluation error: Coefficient matrix A is singular; unique solution does not exist"},
      {"Polyfit([1])", "Evaluation error: polyfit expects: polyfit(x_matrix, y_matrix, [degree])"},
      {"polyfit(ones(2, 501), ones(2, 501))",
       "Evaluation error: Matrix dimensions 1002x2 exceed maximum supported dimension of 1000"},
      // The Vandermonde shape is refused before anything of that size is allocated.
      {"polyfit(zeros(1000), zeros(1000), 999999)",
       "Evaluation error: Matrix dimensions 1000000x1000000 exceed maximum supported dimension of 1000"},
      {"polyfit([1, 2], [1, 2], 10^30)",
       "Evaluation error: polyfit error: number of points (2) must be greater than polynomial degree "
       "(18446744073709551615)"},
  };
  expect_lines(cases);
}

TEST(Interpolation, BetweenAndBeyondThePoints) {
  // Targets outside the points follow the nearest end segment: at -10 the slope of 5 gives 100 -
  // 50 = 50, and at 30 the slope of 10 gives 250 + 100 = 350. With x values 1, 1, 2 the target 1
  // takes the first matching y, but 0 needs the slope of a segment without width and ends as an
  // overflow. The target's kind is checked before x and y, and a wrong argument count is reported
  // under the name as typed.
  const LineCase cases[] = {
      {"interp([0, 10, 20], [100, 150, 250], 5)", "125"},
      {"interp([0, 10, 20], [100, 150, 250], 15)", "200"},
      {"interp([0, 10, 20], [100, 150, 250], -10)", "50"},
      {"interp([0, 10, 20], [100, 150, 250], 30)", "350"},
      {"interp1([0, 10, 20], [100, 150, 250], 10)", "150"},
      {"interp([1, 1, 2], [5, 6, 7], 1)", "5"},
      {"interp([1, 1, 2], [5, 6, 7], 0)", "Mathematical overflow occurred"},
      {"interp([1], [1], 1)",
       "Evaluation error: interp1 requires at least 2 points and matching x, y lengths"},
      {"interp([1, 2], [1, 2, 3], 1)",
       "Evaluation error: interp1 requires at least 2 points and matching x, y lengths"},
      {"interp(1, [1, 2], \"a\")", "Evaluation error: interp target must be a number"},
      {"interp(1, [1, 2], 1)", "Evaluation error: interp x must be a vector/matrix: e.g. [0, 10, 20]"},
      {"interp1([1, 2], 3, 1)", "Evaluation error: interp y must be a vector/matrix: e.g. [100, 150, 250]"},
      {"Interp1([1, 2], [1, 2])", "Evaluation error: Function 'Interp1' expects 3 argument(s), got 2"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv::matrix_tests
