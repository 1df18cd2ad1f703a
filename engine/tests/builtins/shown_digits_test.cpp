#include <gtest/gtest.h>

#include "both_modes.h"

// The digits a line shows are the value's: exact where the value is exact, marked "≈" or in
// scientific notation where they are not.

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::expect_lines_in_both_modes;

// A whole amount typed past 2^53 with a unit or a sign is exact and shows every digit typed, as a
// percentage does.
TEST(ShownDigits, WholeAmountsPastTheExactDoublesShowTheNumberTheFloatHolds) {
  const BothModesCase cases[] = {
      {"9007199254740992 km", "9,007,199,254,740,992 km"},
      {"$9007199254740992", "$9,007,199,254,740,992"},
      {"12345678901234567 km", "12,345,678,901,234,567 km"},
      {"9007199254740992%", "9,007,199,254,740,992%"},
      {"9007199254740993%", "9,007,199,254,740,993%"},
      {"random(2^53, 2^53)", "9,007,199,254,740,992"},
      {"1e30 km", "1,000,000,000,000,000,000,000,000,000,000 km"},
  };
  expect_lines_in_both_modes(cases);
}

// A computed float past 2^53 is marked "≈" and shows only digits its value has, computed again at
// more bits where the line is written with exact numbers and constants; from 10^21 on it is written
// in scientific notation, marked as every cut display is.
TEST(ShownDigits, ComputedFloatsPastTheExactDoublesAreMarkedOrScientific) {
  const BothModesCase cases[] = {
      {"2^0.5 * 10^20", "≈ 141,421,356,237,309,504,880.1689"},
      {"sin(1) * 10^18", "≈ 17,452,406,437,283,512.8194"},
      {"exp(50)", "≈ 5.1847e21"},
      {"sum(ones(100,100)^20)", "≈ 1.0000e42"},
      {"exp(50) km", "≈ 5.1847e21 km"},
  };
  expect_lines_in_both_modes(cases);
}

// A range of exact integers past the doubles keeps each one.
TEST(ShownDigits, RangesAndNormsOfBigIntegersKeepTheirDigits) {
  const BothModesCase cases[] = {
      {"last(10^16 .. (10^16 + 3))", "10,000,000,000,000,003"},
      {"sum(10^16 .. (10^16 + 3))", "40,000,000,000,000,006"},
      {"10^16 .. (10^16 + 3)", "[10,000,000,000,000,000 -> 10,000,000,000,000,003 (4)]"},
      {"last(2^60 .. (2^60 - 2))", "1,152,921,504,606,846,974"},
      {"last(1 .. 4)", "4"},
      {"norm([2^53, 1])", "\u221a81129638414606681695789005144065", "≈ 9,007,199,254,740,992"},
  };
  expect_lines_in_both_modes(cases);
}

// Both modes mark every display whose digits are not the value's to 15 significant digits: floats,
// percentages, quantities and complex numbers cut to the places, and in Decimal mode terminating
// fractions too; exact mode shows a fraction as it is.
TEST(ShownDigits, EveryCutDisplayIsMarked) {
  const BothModesCase cases[] = {
      {"1.07^3", "1225043/1000000", "≈ 1.225"},
      {"ln(2)", "≈ 0.6931"},
      {"1/32", "1/32", "≈ 0.0313"},
      // A written decimal cut at a tie rounds up, whatever its double holds.
      {"12.34565", "246913/20000", "≈ 12.3457"},
      {"-12.34565", "-246913/20000", "≈ -12.3457"},
      {"0.00015", "3/20000", "≈ 0.0002"},
      {"12.34565%", "≈ 12.3457%"},
      {"12.34565% + 1%", "≈ 13.3457%"},
      {"2/3", "2/3", "≈ 0.6667"},
      {"pi", "\u03c0", "≈ 3.1416"},
      {"sqrt(10^16 + 1)", "\u221a10000000000000001", "≈ 100,000,000"},
      {"sqrt(4)", "2"},
      {"50% / 3", "≈ 16.6667%"},
      {"exp(0.5) km", "≈ 1.6487 km"},
      {"(1 + 2i) / 3", "(1 + 2i)/3", "≈ 0.3333 + 0.6667i"},
      {"0.1 + 0.2", "3/10", "0.3"},
      {"1/4", "1/4", "0.25"},
      {"2 + 3i", "2 + 3i"},
  };
  expect_lines_in_both_modes(cases);
}

// A root shown rounded carries "≈" in both modes; a root shown exactly keeps "=".
TEST(ShownDigits, RoundedRootsAreMarkedInBothModes) {
  const BothModesCase cases[] = {
      {"solve(x^2 = 2)", "x ≈ -1.4142, x ≈ 1.4142"},
      {"x^3 = 8", "x = 2, x ≈ -1 + 1.7321i, x ≈ -1 - 1.7321i"},
      {"solve(x^2 = -4)", "x = 2i, x = -2i"},
      {"solve(x^2 = 9/4)", "x = -3/2, x = 3/2", "x = -1.5, x = 1.5"},
  };
  expect_lines_in_both_modes(cases);
}

// A fraction too long to read shows its decimals, marked; exact complex quotients are reduced and
// spaced as the other exact texts are.
TEST(ShownDigits, ExactTextsAreReadableReducedAndSpaced) {
  const BothModesCase cases[] = {
      {"100000 * 0.05/12 / (1 - (1 + 0.05/12)^(-360))", "≈ 536.8216"},
      {"1000 * 1.07^30", "≈ 7,612.255"},
      {"V = 230\nZ = 50 + 10i\nI = V / Z", "(115 - 23i)/26", "≈ 4.4231 - 0.8846i"},
      {"Z = 50 + 10i\n1 / Z", "(5 - i)/260", "≈ 0.0192 - 0.0038i"},
      {"(4 + 2i) / 2", "2 + i"},
      {"(3+4i)/(1+2i)", "(11 - 2i)/5", "2.2 - 0.4i"},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
