/*
 * Checks that powers involving complex numbers give a rounded complex value when they have no
 * exact form, and stay exact when they do.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

TEST(ComplexPowers, PowersWithoutAnExactFormAreComplexNumbers) {
  // 2^(3i) is cos(3 ln 2) + i sin(3 ln 2). cos(135) is -0.7071 in degrees, and its 2.5th power
  // turns by 180 * 2.5 = 450 degrees, which is straight up the imaginary axis.
  const LineCase cases[] = {
      {"(2i - 3)^(3.2i + 3)", "≈ 0.0092 - 0.0095i"},
      {"2^(3i)", "≈ -0.487 + 0.8734i"},
      {"cos(135)^2.5", "≈ 0.4204i"},
      {"i^(1/2)", "≈ 0.7071 + 0.7071i"},
      {"(1 + i)^i", "≈ 0.4288 + 0.1549i"},
      {"(-sqrt(2))^(1/2)", "≈ 1.1892i"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("2^(3i)"), "Complex");
  const LineCase radians[] = {
      {"cos(3*pi/4)^2.5", "≈ 0.4204i"},
  };
  expect_lines(radians, settings_with_angle_unit("rad"));
}

TEST(ComplexPowers, ExactPowersStayExact) {
  // The cube root of -8 is the principal one, 2 at 60 degrees, and not the real root -2.
  const LineCase cases[] = {
      {"i^2", "-1"},
      {"(1 + i)^2", "2i"},
      {"sqrt(2)^2", "2"},
      {"sqrt(2)^(1/2)", "\u221a2^(1/2)"},
      {"(2 + 3i)^3", "-46 + 9i"},
      {"(-8)^(1/3)", "≈ 1 + 1.7321i"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
