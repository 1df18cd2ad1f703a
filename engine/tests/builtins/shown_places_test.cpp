#include <gtest/gtest.h>

#include "both_modes.h"

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::expect_lines_in_both_modes;

// A fraction shown to the places is rounded by the rounding setting as a float is; the "≈" says
// that digits were cut.
TEST(ShownPlaces, FractionsAreRoundedNotCut) {
  const BothModesCase cases[] = {
      {"2/3", "2/3", "≈ 0.6667"},
      {"-2/3", "-2/3", "≈ -0.6667"},
      {"3/10 * 2/9", "1/15", "≈ 0.0667"},
      {"(19 - 17.3) / 2.91", "170/291", "≈ 0.5842"},
      {"1/3", "1/3", "≈ 0.3333"},
      {"99999/100000 + 1/300000", "149999/150000", "≈ 1"},
      {"10^20/3", "100000000000000000000/3", "≈ 33,333,333,333,333,333,333.3333"},
      {"2/3 to decimal", "≈ 0.6667"},
      {"1/4", "1/4", "0.25"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ShownPlaces, TheRoundingModeDecidesTheLastDigit) {
  EngineConfig settings = test_support::decimal_mode_settings();
  settings.rounding_mode = "trunc";
  EXPECT_EQ(test_support::last_line_text("2/3", settings), "≈ 0.6666");
  settings.rounding_mode = "floor";
  EXPECT_EQ(test_support::last_line_text("-2/3", settings), "≈ -0.6667");
  settings.rounding_mode = "ceil";
  EXPECT_EQ(test_support::last_line_text("1/3", settings), "≈ 0.3334");
  settings.rounding_mode = "half_even";
  EXPECT_EQ(test_support::last_line_text("2/3", settings), "≈ 0.6667");
}

// A fraction too small for a double keeps its own digits, in both modes.
TEST(ShownPlaces, FractionsBelowTheDoublesAreNoZero) {
  const BothModesCase cases[] = {
      // A fraction too long to read is shown by its decimals in exact mode too.
      {"1/10^400", "1.0000e-400"},
      {"2/(3 * 10^400)", "≈ 6.6667e-401"},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
