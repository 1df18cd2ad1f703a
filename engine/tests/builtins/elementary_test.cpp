/*
 * Checks what the calculator prints for logarithms, exponentials, roots, absolute values,
 * trigonometry and hyperbolic functions. Tests build a table pairing sheet text with the exact
 * text expected, error messages included, and hand it to a shared helper. A leading ≈ marks a
 * rounded result, so its presence or absence is part of what is checked. Where the text cannot
 * show how a value is held, a separate check compares its kind. Angle tests run under the default
 * settings, which read plain numbers as degrees, or under settings built for radians.
 */
#include <gtest/gtest.h>

#include "both_modes.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

// A negative argument x gives ln|x| + πi, divided by the log of the base: log(-100) is 2 + (π/ln
// 10)i, or 2 + 1.3644i, and log2(-8) is 3 + (π/ln 2)i. Zero has no logarithm, whether it arrives
// real or complex. The LOG10 row also pins that function names ignore case and that log10 reports
// its errors as log.
TEST(Logarithms, RealArgumentsBelowOneGiveComplexResults) {
  const LineCase cases[] = {
      {"ln(-1)", "≈ 3.1416i"},
      {"ln(0)", "Evaluation error: Cannot take ln of zero"},
      {"log(-100)", "≈ 2 + 1.3644i"},
      {"log(1000)", "3"},
      {"log10(0.001)", "-3"},
      {"log2(8)", "3"},
      {"log2(-8)", "≈ 3 + 4.5324i"},
      {"ln(complex(0, 0))", "Evaluation error: Cannot take ln of zero"},
      {"log(8, 2)", "Evaluation error: Function 'log' expects 1 argument(s), got 2"},
      {"LOG10(\"ten\")", "Evaluation error: log expects numeric or complex argument"},
      {"ln(today)", "Evaluation error: ln expects numeric or complex argument"},
  };
  expect_lines(cases);
}

// A result past a double's range keeps its value, a complex one too (a departure from the plain
// double, whose exp(1000) is infinite); past even MPFR's exponent it cannot be held, and says so.
TEST(Exponentials, RealResultsKeepTheirValuePastTheRangeAndComplexOnesAreGuarded) {
  // exp(complex(1000, 1)) is e^1000 times (cos 1 + i sin 1): 1.9701e434 times 0.5403 and 0.8415
  // gives the two parts shown. cosh(1000) is half of e^1000, since e^-1000 adds nothing visible.
  const LineCase cases[] = {
      {"exp(0)", "1"},
      {"exp(1000)", "≈ 1.9701e434"},
      {"exp(10^10)", "Mathematical overflow occurred"},
      {"exp(complex(1000, 1))", "≈ 1.0644e434 + 1.6578e434i"},
      {"exp(i * pi)", "-1"},
      {"exp(complex(0, 1))", "≈ 0.5403 + 0.8415i"},
      {"exp(\"x\")", "Evaluation error: exp expects numeric or complex argument"},
      {"cosh(1000)", "≈ 9.8504e433"},
      {"cosh(complex(1000, 0))", "≈ 9.8504e433"},
      {"cosh(complex(10^10, 1))", "Mathematical overflow occurred"},
      {"tanh(\"x\")", "Evaluation error: tanh expects numeric or complex argument"},
  };
  expect_lines(cases);
}

TEST(Roots, SquareRootsOfExactValuesStayExact) {
  // sqrt takes out square factors, so 8 = 4 · 2 becomes 2√2. The two cbrt rows for -8 differ on
  // purpose: a real argument gets the real root -2, while a complex one gets the principal root
  // 2(cos 60° + i sin 60°).
  const LineCase cases[] = {
      {"sqrt(2)", "√2"},
      {"sqrt(8)", "2√2"},
      {"sqrt(-4)", "2i"},
      {"sqrt(16)", "4"},
      {"sqrt(9/4)", "3/2"},
      {"sqrt(5 * exp(0))", "√5"},
      {"sqrt(50%)", "Evaluation error: Argument to sqrt must be a number or complex"},
      {"sqrt(2 m)", "Evaluation error: Argument to sqrt must be a number or complex"},
      {"cbrt(-8)", "-2"},
      {"cbrt(27)", "3"},
      {"cbrt(complex(-8, 0))", "≈ 1 + 1.7321i"},
      {"cbrt(\"x\")", "Evaluation error: Argument to cbrt must be a number or complex"},
  };
  expect_lines(cases);
}

// Products of roots and fractions are simplified as one product: square factors come out, equal
// roots multiply to their radicand, and a root of a negative number keeps its i.
TEST(Roots, ProductsOfRootsAndFractionsSimplify) {
  // The second text is the exact form and the third the numeric one; rows with no third text
  // expect the same output in both modes. For example, √135 is 3√15, so times 8 it is 24√15, or
  // about 92.9516. In the last row the two equal roots are not adjacent, and R and r must stay
  // separate variables.
  const test_support::BothModesCase cases[] = {
      {"sqrt(135) * 8", "24√15", "≈ 92.9516"},
      {"8 * sqrt(135)", "24√15", "≈ 92.9516"},
      {"sqrt(2) * sqrt(3)", "√6", "≈ 2.4495"},
      {"sqrt(2) * sqrt(2) * sqrt(2)", "2√2", "≈ 2.8284"},
      {"(2 * sqrt(3)) * (5 * sqrt(3))", "30"},
      {"sqrt(10) * sqrt(15)", "5√6", "≈ 12.2474"},
      {"sqrt(3/4) * 2", "√3", "≈ 1.7321"},
      {"1/3 * sqrt(5)", "√5/3", "≈ 0.7454"},
      {"sqrt(-4) * 2", "4i"},
      {"2i * 3i", "-6"},
      {"(1 + sqrt(2)) * sqrt(2)", "√2 + 2", "≈ 3.4142"},
      {"r = sqrt(2) * 3\nr * sqrt(2)", "6"},
      {"R = sqrt(3)\nr = sqrt(2)\nR * r * R", "3√2", "≈ 4.2426"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

TEST(Roots, AnInexactNumberHasANumericRoot) {
  const LineCase cases[] = {
      {"sqrt(exp(1))", "≈ 1.6487"},
      {"sqrt(0.25 * exp(0))", "0.5"},
      {"sqrt(-2.25 * exp(0))", "1.5i"},
  };
  expect_lines(cases);
  // The kind is checked as well because text such as 1.5i carries no ≈ and does not reveal that
  // the value is held numerically.
  EXPECT_EQ(last_line_kind("sqrt(exp(1))"), "Number");
  EXPECT_EQ(last_line_kind("sqrt(-2.25 * exp(0))"), "Complex");
}

TEST(AbsoluteValue, KeepsTheKindOfExactNumbersAndQuantities) {
  const LineCase cases[] = {
      {"abs(-3 m)", "3 m"},
      {"abs(-5/2)", "5/2"},
      {"abs(-10^20)", "100,000,000,000,000,000,000"},
      {"abs(-2.5 * exp(0))", "2.5"},
      {"abs(complex(3, 4))", "5"},
      {"abs(3 + 4i)", "5"},
      {"abs(1 + i)", "√2"},
      {"abs(-2i)", "2"},
      {"abs(-5%)", "Evaluation error: abs expects a numeric or complex value"},
      {"abs(frac(-1, 2))", "Evaluation error: abs expects a numeric or complex value"},
      {"abs(\"abc\")", "Evaluation error: abs expects a numeric or complex value"},
  };
  expect_lines(cases);
  // 10^20 does not fit in 64 bits, so this kind shows that abs kept the exact integer.
  EXPECT_EQ(last_line_kind("abs(-10^20)"), "BigInteger");
  // The printed 5 looks like an integer, yet a value built with complex() yields a Number here.
  EXPECT_EQ(last_line_kind("abs(complex(3, 4))"), "Number");
}

TEST(ExactArguments, IntegersHeldInAnotherBaseAreAsExactAsDecimalOnes) {
  test_support::Sheet sheet;
  // The value is bound directly as a based integer, so the rows test the functions on that kind of
  // value. The same sheet serves all the rows, which therefore must not reassign h.
  sheet.bind("h", Value::BasedInteger{mpz_class(-16), IntegerForm::Hex});
  const LineCase cases[] = {
      {"sqrt(h)", "4i"}, {"abs(h)", "16"}, {"re(h)", "-16"}, {"arg(h)", "180 deg"}, {"max(h, -20)", "-16"},
  };
  for (const LineCase& row : cases) EXPECT_EQ(sheet.text(row.sheet), row.shown) << row.sheet;
}

// Plain numbers are degrees, but an argument written with pi is taken as radians, so sin(pi / 6)
// is 1/2. Inverse functions return a bare number in degrees, and atan2 uses both signs to pick the
// quadrant: (1, -1) gives 135. A real argument outside -1 to 1 is an error for asin, whereas
// complex(2, 0) gives a complex result in radians.
TEST(Trigonometry, NumbersAreReadInDegreesByDefault) {
  const LineCase cases[] = {
      {"sin(90)", "1"},
      {"sin(90 deg)", "1"},
      {"sin(1 rad)", "≈ 0.8415"},
      {"cos(60)", "1/2"},
      {"tan(45)", "1"},
      {"asin(1)", "90"},
      {"acos(0.5)", "60"},
      {"atan(1)", "45"},
      {"atan2(1, 1)", "45"},
      {"atan2(1, -1)", "135"},
      {"sin(0)", "0"},
      {"cos(0)", "1"},
      {"sin(pi / 6)", "1/2"},
      {"cos(pi)", "-1"},
      {"tan(pi / 4)", "1"},
      {"sin(pi / 5)", "≈ 0.5878"},
      {"cos(pi / 12)", "≈ 0.9659"},
      {"sin(5 kg)", "Cannot convert 'kg' (Mass) to 'rad' (Angle)"},
      {"sin(\"x\")", "Evaluation error: Trigonometric function expects numeric or angle argument"},
      {"asin(2)", "Evaluation error: asin argument must be between -1 and 1 (or use complex argument)"},
      {"acos(-1.5)", "Evaluation error: acos argument must be between -1 and 1 (or use complex argument)"},
      {"asin(complex(2, 0))", "≈ 1.5708 - 1.317i"},
      {"atan(\"x\")", "Evaluation error: atan expects numeric or complex argument"},
      {"atan2(1, \"x\")", "Evaluation error: atan2 expects numeric arguments"},
      {"atan2(1)", "Evaluation error: Function 'atan2' expects 2 argument(s), got 1"},
  };
  expect_lines(cases);
  // These three cover the possible outcomes for a real sine: a whole number, an exact fraction and
  // a numeric approximation.
  EXPECT_EQ(last_line_kind("sin(0)"), "BigInteger");
  EXPECT_EQ(last_line_kind("sin(30)"), "BigRational");
  EXPECT_EQ(last_line_kind("sin(7)"), "Number");
}

// Two amounts are compared in one unit before their angle is taken; amounts of different kinds
// have none.
TEST(Trigonometry, Atan2ComparesTwoAmountsInOneUnit) {
  // Both amounts must reach one unit before dividing: 6 inch over 12 foot is 6/144, whose angle is
  // about 2.3859 degrees, not that of 6/12.
  const test_support::BothModesCase cases[] = {
      {"atan2(1 m, 100 cm)", "45"},
      {"atan2(6 inch, 12 foot) to deg", "≈ 2.3859 deg"},
      {"atan2(1 km, 1 m)", "≈ 89.9427"},
      {"atan2(3 m, 4 m)", "≈ 36.8699"},
      {"atan2(3 m, 4 s)",
       "Evaluation error: atan2 expects two amounts of one kind: 'm' and 's' measure different things"},
      {"x = 1 m\natan2(x, 100 cm)", "45"},
  };
  test_support::expect_lines_in_both_modes(cases);
  // The same unit matching holds in radians, and the negative second amount moves the angle to the
  // second quadrant.
  const LineCase radians[] = {{"atan2(1 m, 100 cm)", "π/4"}, {"atan2(100 cm, -1 m)", "3π/4"}};
  expect_lines(radians, settings_with_angle_unit("rad"));
}

// Whole turns must be removed exactly before any rounding. 10^30 leaves 280 when divided by 360,
// so 10^30 + 30 acts as 310 degrees and gives -0.766; 3630 is ten turns plus 30. The round row
// needs sin(30) to be exactly 1/2, as a value slightly below would round to 0.
TEST(Trigonometry, DegreesReduceExactlyAndMultiplesOf30And45AreExact) {
  const LineCase cases[] = {
      {"round(sin(30))", "1"},    {"sin(30)", "1/2"},     {"sin(45)", "√2/2"},
      {"cos(30)", "√3/2"},        {"tan(60)", "√3"},      {"cos(180)", "-1"},
      {"tan(135)", "-1"},         {"sin(-30)", "-1/2"},   {"sin(390)", "1/2"},
      {"sin(3630)", "1/2"},       {"cos(20!)", "1"},      {"sin(10^30 + 30)", "≈ -0.766"},
      {"sin(1e20)", "≈ -0.9848"}, {"sin(7)", "≈ 0.1219"}, {"sin(367)", "≈ 0.1219"},
      {"sin(45/2)", "≈ 0.3827"},  {"sin(0x1E)", "1/2"},   {"sin(30.0)", "1/2"},
      {"sin(30 deg)", "1/2"},     {"sin(30°)", "1/2"},    {"sin(30.5)", "≈ 0.5075"},
      {"sin(50%)", "≈ 0.0087"},
  };
  expect_lines(cases);
}

// Odd multiples of 90 degrees must be recognised as poles, because a rounded π/2 would give a huge
// finite tangent instead of an error. The 89.5 and 180 rows check that neighbouring and other
// multiples still get values.
TEST(Trigonometry, TangentHasNoValueAtItsPoles) {
  const LineCase cases[] = {
      {"tan(90)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(270)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(-90)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(450)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(90 deg)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(pi / 2)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(89.5)", "≈ 114.5887"},
      {"tan(180)", "0"},
  };
  expect_lines(cases);
}

// An explicit deg still overrides the radian setting, and tan(1.5) stays finite because 1.5 is
// just short of π/2.
TEST(Trigonometry, RadiansModeKeepsReadingNumbersAsRadians) {
  const LineCase cases[] = {
      {"sin(30)", "≈ -0.988"},
      {"cos(0)", "1"},
      {"round(sin(30 deg))", "1"},
      {"tan(90 deg)", "Evaluation error: Result is undefined (NaN)"},
      {"tan(pi / 2)", "Evaluation error: Result is undefined (NaN)"},
      {"sin(pi / 6)", "1/2"},
      {"tan(1.5)", "≈ 14.1014"},
  };
  expect_lines(cases, settings_with_angle_unit("rad"));
}

TEST(Trigonometry, RadiansWhenTheAngleUnitReadsRadInAnyCase) {
  const LineCase cases[] = {
      {"sin(3.14159)", "≈ 2.6536e-6"}, {"cos(0.5)", "≈ 0.8776"},    {"asin(1)", "\u03c0/2"},
      {"atan2(1, 1)", "\u03c0/4"},     {"atan2(1, 2)", "≈ 0.4636"}, {"sin(90 deg)", "1"},
  };
  // The same table runs with both spellings, so mixed case has to give identical results.
  expect_lines(cases, settings_with_angle_unit("RaD"));
  expect_lines(cases, settings_with_angle_unit("rad"));
}

// Complex arguments are not scaled from degrees, even under the default setting: sin(i) is
// i·sinh(1), or 1.1752i, and cos(i) is cosh(1). The argument 1000i gives half of e^1000, past a
// double's range, and must keep its value. The hyperbolic functions take plain numbers unscaled
// too.
TEST(Trigonometry, ComplexArgumentsUseTheComplexFunctions) {
  const LineCase cases[] = {
      {"sin(complex(0, 1))", "≈ 1.1752i"},
      {"cos(complex(0, 1))", "≈ 1.5431"},
      {"sinh(complex(0, 1))", "≈ 0.8415i"},
      {"sin(complex(0, 1000))", "≈ 9.8504e433i"},
      {"sinh(1)", "≈ 1.1752"},
      {"tanh(1)", "≈ 0.7616"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
