/*
 * Pins the text, and where needed the value kind, that the rounding, divisor, factorial,
 * combination and fraction builtins give. Each table pairs a typed line with its expected result
 * or full error message and goes through expect_lines. Kinds are checked separately with
 * last_line_kind, because an exact integer and another number can show the same digits.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;

// The same table must hold under both configurations: rounding halves to even would turn 2.5 into
// 2, where 3 is expected. A percentage is rounded by its fraction, so 50% is 0.5 and gives 1, and
// a quantity loses its unit.
TEST(Rounding, HalvesGoAwayFromZeroWhateverTheRoundingSetting) {
  const LineCase cases[] = {
      {"round(2.5)", "3"},     {"round(-2.5)", "-3"}, {"round(2.4999)", "2"}, {"round(2.5e0)", "3"},
      {"round(-0.5e0)", "-1"}, {"round(50%)", "1"},   {"round(2.6 m)", "3"},
  };
  EngineConfig half_even = engine_config_default();
  half_even.rounding_mode = "HalfEven";
  expect_lines(cases);
  expect_lines(cases, half_even);
}

// Doubles near 10^30 lie about 1.4 * 10^14 apart, so the final 1 in the ceil row survives only if
// the sum stays exact. For -2.5 floor goes down to -3, while ceil and trunc both give -2.
TEST(Rounding, ExactNumbersRoundExactly) {
  const LineCase cases[] = {
      {"floor(-2.5)", "-3"},
      {"ceil(-2.5)", "-2"},
      {"trunc(-2.5)", "-2"},
      {"floor(7/2)", "3"},
      {"ceil(10^30 + 1/3)", "1,000,000,000,000,000,000,000,000,000,001"},
      {"floor(10^30)", "1,000,000,000,000,000,000,000,000,000,000"},
      {"floor(frac(7, 2))", "3"},
      {"floor(\"x\")", "Evaluation error: floor expects numeric argument"},
      {"ceil(today)", "Evaluation error: ceil expects numeric argument"},
      {"trunc(1, 2)", "Evaluation error: Function 'trunc' expects 1 argument(s), got 2"},
  };
  expect_lines(cases);
  // floor(7/2) and floor(frac(7, 2)) both show 3, yet their kinds differ; the text table alone
  // would not notice a change.
  EXPECT_EQ(last_line_kind("floor(7/2)"), "BigInteger");
  EXPECT_EQ(last_line_kind("round(1/2)"), "BigInteger");
  EXPECT_EQ(last_line_kind("floor(frac(7, 2))"), "Number");
}

// A fractional place count is truncated, so 2.9 acts as 2. A count of -1 acts as 0 here: 7.5 gives
// 8, where rounding to tens would give 10.
TEST(Rounding, ToDecimalPlaces) {
  const LineCase cases[] = {
      {"round(3.14159, 2)", "3.14"},
      {"round(2.675e0, 0)", "3"},
      {"round(7.5, -1)", "8"},
      {"round(1234.5678, 2.9)", "1,234.57"},
      {"round(\"a\", 2)", "Evaluation error: round expects numeric argument"},
      {"round(1, \"a\")", "Evaluation error: decimal places must be a number"},
      {"round()", "Evaluation error: round expects 1 or 2 arguments"},
      {"round(1, 2, 3)", "Evaluation error: round expects 1 or 2 arguments"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("round(5/2, 0)"), "BigInteger");
}

// Typed 1.005 is scaled exactly to 100.5 and rounds up to 101, hence 1.01. Multiplying by exp(0)
// makes it a double, which lies just below 1.005, so that row gives 1.
TEST(Rounding, ExactNumbersRoundToDecimalPlacesExactly) {
  const LineCase cases[] = {
      {"round(1.005, 2)", "1.01"},   {"round(-1.005, 2)", "-1.01"},
      {"round(2.675, 2)", "2.68"},   {"round(1/3, 2)", "0.33"},
      {"round(2/3, 3)", "0.667"},    {"round(10^20 + 1/2, 0)", "100,000,000,000,000,000,001"},
      {"round(1.005e0, 2)", "1.01"}, {"round(1.005 * exp(0), 2)", "1"},
      {"round(7.25, -1)", "7"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("round(1.005, 2)"), "Number");
}

// 10^400 is beyond the largest double, about 1.8 * 10^308, and so is 1e300 scaled by 10^10. In
// both cases the number must come back unchanged, not as infinity or an error.
TEST(Rounding, PlaceCountsBeyondADoubleLeaveTheNumberAsItIs) {
  using test_support::last_line_text;
  EXPECT_EQ(last_line_text("round(1.5, 400)"), "1.5");
  EXPECT_EQ(last_line_kind("round(1.5, 400)"), "Number");
  EXPECT_EQ(last_line_text("round(1e300, 10)"), last_line_text("1e300"));
  // The low 32 bits of 4294967295 are a count of -1: rounding to tens.
  EXPECT_EQ(last_line_text("round(25, 4294967295)"), "30");
  // A count of -2^31: 10^n is zero, and everything rounds to zero.
  EXPECT_EQ(last_line_text("round(25, 2147483648)"), "0");
}

// Results carry no sign, and zeros are accepted: gcd(0, 0) and lcm(0, 5) are both 0. The 2^70 row
// needs more than 64 bits. 6e0 counts as an integer because its value is whole, while 50% does
// not.
TEST(DivisorsAndMultiples, TakeExactIntegersOnly) {
  const LineCase cases[] = {
      {"gcd(12, 18)", "6"},
      {"gcd(-4, 6)", "2"},
      {"gcd(0, 0)", "0"},
      {"gcd(2^70, 2^80)", "1,180,591,620,717,411,303,424"},
      {"lcm(4, 6)", "12"},
      {"lcm(-4, 6)", "12"},
      {"lcm(0, 5)", "0"},
      {"gcd(2.5, 5)", "Evaluation error: gcd expects integer arguments"},
      {"GCD(5, 2.5)", "Evaluation error: gcd expects integer arguments"},
      {"lcm(4, 50%)", "Evaluation error: lcm expects integer arguments"},
      {"gcd(6e0, 4)", "2"},
      {"gcd(1, 2, 3)", "Evaluation error: Function 'gcd' expects 2 argument(s), got 3"},
  };
  expect_lines(cases);
}

TEST(DivisorsAndMultiples, AMultipleTooLargeToHoldIsRefused) {
  // y is 10^900000, whose 900,001 digits are within the limit. Neighbouring integers share no
  // divisor, so the lcm is y * (y + 1), with about 1.8 million digits.
  EXPECT_EQ(test_support::last_line_text("x = 10^100000\ny = x^9\nlcm(y, y + 1)"),
            "Evaluation error: lcm result exceeds safety limit (1000000 digits)");
}

// The limit is inclusive: 10000 is computed and 10001 refused. 2^64 is turned away with a
// different message, as too large for the supported integer range.
TEST(Factorials, ExactWithASafetyLimit) {
  const LineCase cases[] = {
      {"factorial(0)", "1"},
      {"fact(5)", "120"},
      {"fact(20)", "2,432,902,008,176,640,000"},
      {"fact(-1)", "Evaluation error: fact argument cannot be negative"},
      {"Factorial(2.5)", "Evaluation error: Factorial expects integer arguments"},
      {"fact(2^64)", "Evaluation error: fact argument exceeds maximum supported integer"},
      {"factorial(10001)", "Evaluation error: Factorial input 10001 exceeds safety limit (10000)"},
  };
  expect_lines(cases);
  // 18! is below 2^53 and 19! is above it, so these two lines check that the kind doesn't change
  // where doubles stop holding every integer.
  EXPECT_EQ(last_line_kind("fact(18)"), "BigInteger");
  EXPECT_EQ(last_line_kind("fact(19)"), "BigInteger");
  EXPECT_EQ(last_line_kind("fact(10000)"), "BigInteger");
}

// The limit applies to the input, not the result: comb(20000, 2) is only 199,990,000 but is
// refused. Choosing none or all, or more than there are, is answered first with 1 or 0.
// perm(20000, 20000) has no such shortcut, being a full factorial.
TEST(CombinationsAndPermutations, TrivialCasesComeBeforeTheLimit) {
  const LineCase cases[] = {
      {"comb(5, 2)", "10"},
      {"ncr(2, 5)", "0"},
      {"combinations(20000, 20000)", "1"},
      {"comb(20000, 0)", "1"},
      {"comb(20000, 2)", "Evaluation error: Combinations input 20000 exceeds safety limit (10000)"},
      {"perm(5, 2)", "20"},
      {"npr(5, 0)", "1"},
      {"permutations(5, 7)", "0"},
      {"perm(20000, 20000)", "Evaluation error: Permutations input 20000 exceeds safety limit (10000)"},
      {"nCr(-1, 2)", "Evaluation error: nCr argument cannot be negative"},
      {"perm(5, 1.5)", "Evaluation error: perm expects integer arguments"},
      {"comb(5)", "Evaluation error: Function 'comb' expects 2 argument(s), got 1"},
  };
  expect_lines(cases);
}

TEST(Fractions, TruncateAndReduce) {
  const LineCase cases[] = {
      {"fraction(6, 4)", "3/2"},
      {"fraction(3, -6)", "-1/2"},
      {"frac(0, 5)", "0"},
      {"fraction(7.9, 2)", "7/2"},
      {"fraction(1, 0)", "Cannot divide by zero"},
      {"fraction(1, 0.5)", "Cannot divide by zero"},
      {"fraction(\"a\", 2)", "Evaluation error: fraction numerator must be an integer"},
      {"fraction(1, \"a\")", "Evaluation error: fraction denominator must be an integer"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("frac(0, 5)"), "Fraction");
}

}  // namespace
}  // namespace kiv
