/*
 * Checks which inverse trigonometric, cube root and logarithm calls give exact results and which
 * give floats, and what their errors say. Tables compare the displayed text, in degrees unless a
 * radian setting is passed. Since an exact 60 and a float near 60 can look alike, separate checks
 * on the kind of the value tell them apart.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

// The ceil and floor cases expose a float that is only nearly right: an angle a hair above 60
// would round up to 61, and one a hair below would round down to 59.
TEST(ExactInverseAngles, ExactArgumentsOnTheGridGiveWholeDegrees) {
  const LineCase cases[] = {
      {"ceil(acos(0.5))", "60"},
      {"floor(acos(0.5))", "60"},
      {"acos(0.5)", "60"},
      {"asin(1/2)", "30"},
      {"asin(-1/2)", "-30"},
      {"acos(-1/2)", "120"},
      {"asin(1)", "90"},
      {"acos(-1)", "180"},
      {"acos(1)", "0"},
      {"atan(1)", "45"},
      {"atan(-1)", "-45"},
      {"floor(atan(1))", "45"},
      {"asin(sqrt(3)/2)", "60"},
      {"acos(sqrt(2)/2)", "45"},
      {"acos(-sqrt(2)/2)", "135"},
      {"atan(sqrt(3))", "60"},
      {"atan(sqrt(3)/3)", "30"},
      {"ceil(asin(sqrt(3)/2))", "60"},
      {"round(acos(1/2)) - 60", "0"},
  };
  expect_lines(cases);
  // The text "60" alone does not prove exactness; the kind shows that the angle is held as an
  // integer.
  for (const char* line : {"acos(0.5)", "asin(sqrt(3)/2)", "atan(1)", "asin(0)"}) {
    EXPECT_EQ(last_line_kind(line), "BigInteger") << line;
  }
}

// The grid is the set of arguments whose angle is exact, such as 1/2 or sqrt(3)/2. An exact
// argument off it, such as 0.3, still gives a float, and a real argument outside -1 to 1 is an
// error.
TEST(ExactInverseAngles, OtherArgumentsStayNumbers) {
  const LineCase cases[] = {
      {"acos(0.3)", "≈ 72.5424"},
      {"asin(0.6)", "≈ 36.8699"},
      {"atan(2)", "≈ 63.4349"},
      {"acos(0.5 * exp(0))", "60"},
      {"atan2(1, 2)", "≈ 26.5651"},
      {"asin(sqrt(2)/3)", "≈ 28.1255"},
      {"asin(2)", "Evaluation error: asin argument must be between -1 and 1 (or use complex argument)"},
  };
  expect_lines(cases);
  // A float argument keeps the float path: its angle is the nearest number, not a whole degree.
  EXPECT_EQ(last_line_kind("acos(0.5 * exp(0))"), "Number");
  EXPECT_EQ(last_line_kind("acos(0.3)"), "Number");
}

// The same point must be recognised however it is written: 3/(2*sqrt(3)) equals sqrt(3)/2 and
// gives 60. For atan2 the signs choose the quadrant: (-1, -1) gives -135 although the ratio is 1,
// and x = 0 gives 90 without a division.
TEST(ExactInverseAngles, EveryExactPointTheForwardFunctionsReachGivesItsExactAngle) {
  const LineCase cases[] = {
      {"ceil(atan2(1, sqrt(3)))", "30"},
      {"floor(asin(1/sqrt(2)))", "45"},
      {"ceil(acos(1/sqrt(2)))", "45"},
      {"atan2(1, sqrt(3)) - 30", "0"},
      {"floor(atan(1/sqrt(3)))", "30"},
      {"ceil(acos(-1/sqrt(2)))", "135"},
      {"floor(asin(sqrt(3)/2))", "60"},
      {"floor(asin(3/(2*sqrt(3))))", "60"},
      {"ceil(atan(3/sqrt(3)))", "60"},
      {"atan2(-1, -1)", "-135"},
      {"atan2(sqrt(3), -1)", "120"},
      {"atan2(-sqrt(3), 3)", "-30"},
      {"atan2(0, -1)", "180"},
      {"atan2(1, 0)", "90"},
      {"atan2(2, 2)", "45"},
  };
  expect_lines(cases);
  for (const char* line : {"asin(1/sqrt(2))", "atan2(1, sqrt(3))", "atan2(0, -5)"}) {
    EXPECT_EQ(last_line_kind(line), "BigInteger") << line;
  }
}

// Here an exact angle is a rational multiple of π, so asin(1/2)*6/pi is exactly 1 and ceil leaves
// it there. A result a little above 1 would give 2.
TEST(ExactInverseAngles, RadiansGiveExactMultiplesOfPi) {
  const LineCase radians[] = {
      {"ceil(asin(1/2)*6/pi)", "1"},
      {"asin(1/2)", "\u03c0/6"},
      {"acos(1/2)", "\u03c0/3"},
      {"acos(0.5)", "\u03c0/3"},
      {"asin(1)", "\u03c0/2"},
      {"atan(1)", "\u03c0/4"},
      {"asin(sqrt(3)/2)", "\u03c0/3"},
      {"acos(-1/sqrt(2))", "3\u03c0/4"},
      {"atan2(1, sqrt(3))", "\u03c0/6"},
      {"acos(1)", "0"},
      {"sin(asin(1/2))", "1/2"},
      // Floats and points off the grid stay numbers.
      {"acos(0.5 * exp(0))", "≈ 1.0472"},
      {"acos(0.3)", "≈ 1.2661"},
      {"atan2(1, 2)", "≈ 0.4636"},
  };
  expect_lines(radians, settings_with_angle_unit("rad"));
  // In radians too, a float argument on the grid must not be promoted to an exact angle.
  EXPECT_EQ(last_line_kind("acos(0.5 * exp(0))", settings_with_angle_unit("rad")), "Number");
}

// A complex angle is in radians whatever the angle unit, as sin and cos read one, so that a round
// trip gives the number back.
TEST(ExactInverseAngles, ComplexAnglesAreInRadiansInEitherUnit) {
  const LineCase cases[] = {
      {"atan(log2(-272)*(89249 mod 27))", "≈ 1.5641 + 0.0038i"},
      {"asin(complex(2, 0))", "≈ 1.5708 - 1.317i"},
      {"acos(complex(2, 0))", "≈ 1.317i"},
      {"sin(asin(complex(2, 0)))", "2"},
      {"cos(acos(complex(2, 0)))", "2"},
      {"tan(atan(complex(1, 1)))", "1 + i"},
      {"sin(asin(complex(0.5, 3)))", "0.5 + 3i"},
  };
  expect_lines(cases);
  // The same table must hold under both settings. If the unit were applied to complex results, the
  // real part 1.5708 of asin(complex(2, 0)) would show as 90 in degrees.
  expect_lines(cases, settings_with_angle_unit("rad"));
}

// A rational is a perfect cube when numerator and denominator both are: 8/27 gives 2/3, while 9/8
// falls to a float because of the 9. A real negative keeps its real root, -8 giving -2, but
// complex(-8, 0) gives the principal root 1 + 1.7321i.
TEST(ExactCubeRoots, PerfectCubesStayExact) {
  const LineCase cases[] = {
      {"cbrt(27)", "3"},
      {"cbrt(8/27)", "2/3"},
      {"cbrt(-8/27)", "-2/3"},
      {"cbrt(-8)", "-2"},
      {"cbrt(0)", "0"},
      {"cbrt(0x40)", "4"},
      {"cbrt(2)", "≈ 1.2599"},
      {"cbrt(9/8)", "≈ 1.04"},
      {"cbrt(27 * exp(0))", "3"},
      {"cbrt(complex(-8, 0))", "≈ 1 + 1.7321i"},
      {"cbrt(10^60)", "100,000,000,000,000,000,000"},
      {"cbrt(\"x\")", "Evaluation error: Argument to cbrt must be a number or complex"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("cbrt(27)"), "BigInteger");
  EXPECT_EQ(last_line_kind("cbrt(8/27)"), "BigRational");
  EXPECT_EQ(last_line_kind("cbrt(2)"), "Number");
  // Shows as 3, yet stays a float because its argument is one.
  EXPECT_EQ(last_line_kind("cbrt(27 * exp(0))"), "Number");
}

// The message names the function in lower case even when it was called as LOG2, and a complex zero
// is refused like a real one. A negative argument is no error: log2(-8) is 3 + (π/ln 2)i, about 3
// + 4.5324i.
TEST(LogarithmMessages, ZeroIsRefusedInTheNameThatWasCalled) {
  const LineCase cases[] = {
      {"log10(0)", "Evaluation error: Cannot take log10 of zero"},
      {"log(0)", "Evaluation error: Cannot take log of zero"},
      {"log2(0)", "Evaluation error: Cannot take log2 of zero"},
      {"LOG2(0)", "Evaluation error: Cannot take log2 of zero"},
      {"log10(complex(0, 0))", "Evaluation error: Cannot take log10 of zero"},
      {"ln(0)", "Evaluation error: Cannot take ln of zero"},
      {"ln(0e0)", "Evaluation error: Cannot take ln of zero"},
      {"log10(1000)", "3"},
      {"log2(-8)", "≈ 3 + 4.5324i"},
      {"LOG10(\"ten\")", "Evaluation error: log expects numeric or complex argument"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
