#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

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
  for (const char* line : {"acos(0.5)", "asin(sqrt(3)/2)", "atan(1)", "asin(0)"}) {
    EXPECT_EQ(last_line_kind(line), "BigInteger") << line;
  }
}

TEST(ExactInverseAngles, OtherArgumentsAndRadiansStayNumbers) {
  const LineCase cases[] = {
      {"acos(0.3)", "72.5424"},
      {"asin(0.6)", "36.8699"},
      {"atan(2)", "63.4349"},
      {"acos(5e-1)", "60"},
      {"asin(2)", "Evaluation error: asin argument must be between -1 and 1 (or use complex argument)"},
      {"asin(complex(2, 0))", "1.5708 - 1.317i"},
  };
  expect_lines(cases);
  // A float argument keeps the float path: its angle is the nearest number, not a whole degree.
  EXPECT_EQ(last_line_kind("acos(5e-1)"), "Number");
  EXPECT_EQ(last_line_kind("acos(0.3)"), "Number");

  const LineCase radians[] = {
      {"acos(0.5)", "1.0472"},
      {"asin(1)", "1.5708"},
      {"atan(1)", "0.7854"},
      {"asin(sqrt(3)/2)", "1.0472"},
  };
  expect_lines(radians, settings_with_angle_unit("rad"));
  EXPECT_EQ(last_line_kind("acos(1/2)", settings_with_angle_unit("rad")), "Number");
}

TEST(ExactCubeRoots, PerfectCubesStayExact) {
  const LineCase cases[] = {
      {"cbrt(27)", "3"},
      {"cbrt(8/27)", "2/3"},
      {"cbrt(-8/27)", "-2/3"},
      {"cbrt(-8)", "-2"},
      {"cbrt(0)", "0"},
      {"cbrt(0x40)", "4"},
      {"cbrt(2)", "1.2599"},
      {"cbrt(9/8)", "1.04"},
      {"cbrt(2.7e1)", "3"},
      {"cbrt(complex(-8, 0))", "1 + 1.7321i"},
      {"cbrt(10^60)", "100,000,000,000,000,000,000"},
      {"cbrt(\"x\")", "Evaluation error: Argument to cbrt must be a number or complex"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("cbrt(27)"), "BigInteger");
  EXPECT_EQ(last_line_kind("cbrt(8/27)"), "BigRational");
  EXPECT_EQ(last_line_kind("cbrt(2)"), "Number");
  EXPECT_EQ(last_line_kind("cbrt(2.7e1)"), "Number");
}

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
      {"log2(-8)", "3 + 4.5324i"},
      {"LOG10(\"ten\")", "Evaluation error: log expects numeric or complex argument"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
