/*
 * Checks 64-bit fractions: building them, the four operations on them, and the search for a
 * fraction near a double. Every table turns its outcome into text with text_of, so that a value
 * and an error are compared in the same way and one table can mix both. The arithmetic tables go
 * through expect_rows, which takes the operation as an argument, and the conversion tables through
 * expect_float_rows, which applies one largest denominator to all its rows. Many rows sit at the
 * edges of int64_t, where a result stops fitting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "kiv/engine/model/fraction.h"

namespace kiv {
namespace {

// The one int64_t whose negation does not fit in int64_t, hence the rows that reach it or stop one
// short of it.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// Fits in 64 bits by itself, while five times it, about 2.03e19, is past kMax at about 9.22e18.
// The multiplication table relies on exactly that.
constexpr int64_t kThreeTo39 = 4052555153018976267;  // 3^39

// "n/d", or the error's text: a failing row shows what came out.
std::string text_of(const Result<Fraction>& result) {
  // The error is tested first, so the numerator and denominator are read only from a result that
  // holds a fraction.
  if (!result.ok()) return eval_error_display(result.error());
  return std::to_string(result->numerator) + "/" + std::to_string(result->denominator);
}

// Reducing 6/-4 by 2 gives 3/-2, and the sign then moves up to make -3/2. Two minus signs cancel,
// and zero takes the single form 0/1 whatever its denominator was. A zero denominator is an error
// even under a zero numerator.
TEST(FractionNew, ReducesAndPutsTheSignOnTheNumerator) {
  struct Row {
    int64_t n, d;
    std::string expected;
  };
  const Row rows[] = {
      {6, -4, "-3/2"},
      {-6, -4, "3/2"},
      {0, -5, "0/1"},
      {10, 5, "2/1"},
      {kMax, kMax, "1/1"},
      {kMax, -1, "-9223372036854775807/1"},
      {kMin + 1, kMax, "-1/1"},
      {7, 0, "Cannot divide by zero"},
      {0, 0, "Cannot divide by zero"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(text_of(fraction_new(row.n, row.d)), row.expected) << row.n << "/" << row.d;
}

// -2^63 has no 64-bit magnitude, so no reduced fraction can hold it: always an overflow.
TEST(FractionNew, ComponentsOfMinusTwoToTheSixtyThreeOverflow) {
  EXPECT_EQ(text_of(fraction_new(kMin, 1)), "Mathematical overflow occurred");
  // Reduced first, this would be -2^62/1, which fits. The overflow expected here shows that the
  // components are judged as they are given, and the 0/kMin row below follows the same rule.
  EXPECT_EQ(text_of(fraction_new(kMin, 2)), "Mathematical overflow occurred");
  EXPECT_EQ(text_of(fraction_new(1, kMin)), "Mathematical overflow occurred");
  EXPECT_EQ(text_of(fraction_new(0, kMin)), "Mathematical overflow occurred");
  // The zero denominator is reported ahead of the overflow that the numerator alone would cause.
  EXPECT_EQ(text_of(fraction_new(kMin, 0)), "Cannot divide by zero");
}

struct OperationRow {
  Fraction a, b;
  std::string expected;
};

// The operation is a parameter, so the four functions share one loop. It must accept two fractions
// and return something text_of can read.
template <class Operation>
void expect_rows(Operation operation, std::initializer_list<OperationRow> rows) {
  for (const auto& row : rows) {
    EXPECT_EQ(text_of(operation(row.a, row.b)), row.expected)
        << row.a.numerator << "/" << row.a.denominator << " with " << row.b.numerator << "/"
        << row.b.denominator;
  }
}

// The denominators are multiplied, not reduced to their least common multiple: 1/2 + 1/2 is 4/4
// and only then 1/1. 1/kMax + 1/2 fails because the denominator 2 * kMax does not fit. The last
// row sums to -2^63, which int64_t could hold but a fraction may not.
TEST(FractionArithmetic, AddsOverTheFullCommonDenominator) {
  expect_rows(fraction_add,
              {
                  {{1, 2}, {1, 3}, "5/6"},
                  {{1, 2}, {1, 2}, "1/1"},
                  {{1, 2}, {-1, 2}, "0/1"},
                  {{kMax, 1}, {0, 1}, "9223372036854775807/1"},
                  {{kMax, 1}, {1, 1}, "Mathematical overflow occurred"},
                  {{1, kMax}, {1, 2}, "Mathematical overflow occurred"},
                  {{-(int64_t{1} << 62), 1}, {-(int64_t{1} << 62), 1}, "Mathematical overflow occurred"},
              });
}

// Taking away -1 from kMax is an addition that leaves the range. At the lower end -kMax is still a
// valid numerator, and one less is not.
TEST(FractionArithmetic, Subtracts) {
  expect_rows(fraction_sub, {
                                {{1, 3}, {1, 2}, "-1/6"},
                                {{1, 2}, {1, 2}, "0/1"},
                                {{kMax, 1}, {-1, 1}, "Mathematical overflow occurred"},
                                {{-kMax, 1}, {1, 1}, "Mathematical overflow occurred"},  // lands on -2^63
                                {{-kMax, 1}, {0, 1}, "-9223372036854775807/1"},
                            });
}

// The second row has its sign in a denominator: -2/3 times 3/-4 is -6/-12, which comes out as 1/2.
// The last row lands exactly on -2^63 and is refused like any other overflow.
TEST(FractionArithmetic, MultipliesBeforeReducing) {
  expect_rows(fraction_mul, {
                                {{2, 3}, {3, 4}, "1/2"},
                                {{-2, 3}, {3, -4}, "1/2"},
                                {{0, 1}, {kMax, 1}, "0/1"},
                                // The reduced 5/1 would fit, but the full product does not.
                                {{kThreeTo39, 1}, {5, kThreeTo39}, "Mathematical overflow occurred"},
                                {{-(int64_t{1} << 62), 1}, {2, 1}, "Mathematical overflow occurred"},
                            });
}

// Division multiplies crosswise: 1/2 by -1/4 is 4/-2, which becomes -2/1. The last two rows
// overflow once in the numerator, kMax * 2, and once in the denominator, also kMax * 2.
TEST(FractionArithmetic, DividesAndMovesTheDivisorsSignUp) {
  expect_rows(fraction_div, {
                                {{1, 2}, {-1, 4}, "-2/1"},
                                {{-1, 3}, {-2, 5}, "5/6"},
                                {{0, 1}, {-3, 7}, "0/1"},
                                {{1, 2}, {0, 1}, "Cannot divide by zero"},
                                {{kMax, 1}, {0, 1}, "Cannot divide by zero"},  // before any product
                                {{kMax, 1}, {1, 2}, "Mathematical overflow occurred"},
                                {{1, kMax}, {2, 1}, "Mathematical overflow occurred"},
                            });
}

TEST(FractionArithmetic, LeavesItsOperandsAlone) {
  const Fraction a{1, 2};
  const Fraction b{1, 3};
  ASSERT_TRUE(fraction_add(a, b).ok());
  EXPECT_EQ(a, (Fraction{1, 2}));
  EXPECT_EQ(b, (Fraction{1, 3}));
}

struct FloatRow {
  double x;
  std::string expected;
};

void expect_float_rows(int64_t max_denominator, std::initializer_list<FloatRow> rows) {
  for (const auto& row : rows) {
    EXPECT_EQ(text_of(float_to_fraction(row.x, max_denominator)), row.expected)
        << row.x << " with maximum " << max_denominator;
  }
}

// The answer is the last continued-fraction convergent whose denominator stays within the maximum.
// For pi that is 312689/99532, as the next one, 833719/265381, is too large. 0.333333333 gives 1/3
// because its next convergent already has the denominator 1000000000.
TEST(FloatToFraction, FindsTheLastConvergentWithinTheMaximum) {
  expect_float_rows(100000,
                    {
                        {0.75, "3/4"},
                        {0.5, "1/2"},
                        {0.1, "1/10"},
                        {-0.2, "-1/5"},
                        {-2.5, "-5/2"},
                        {0.333333333, "1/3"},
                        {123.456, "15432/125"},
                        {0.1 + 0.2, "3/10"},
                        {std::numbers::pi, "312689/99532"},
                        {std::sqrt(2.0), "114243/80782"},
                        {std::numbers::e, "49171/18089"},  // a convergent, not the closer 271801/99990
                    });
}

// 5e-6 is 1/200000, whose denominator is above the maximum, so the convergent before it, 0/1,
// stands. Numbers too large for 64 bits stop at kMax or -kMax, never at -2^63, which a fraction
// cannot hold.
TEST(FloatToFraction, WholeAndTinyNumbers) {
  expect_float_rows(100000, {
                                {0.0, "0/1"},
                                {-0.0, "0/1"},
                                {3.0, "3/1"},
                                {-7.0, "-7/1"},
                                {2.0000000000001, "2/1"},
                                {1e-6, "0/1"},
                                {5e-6, "0/1"},
                                {1e-11, "0/1"},
                                {1e300, "9223372036854775807/1"},  // saturates
                                {-1e300, "-9223372036854775807/1"},
                                {9223372036854775808.0, "9223372036854775807/1"},
                            });
}

// Even a whole number needs the denominator 1, so a maximum of 0 admits no convergent and the
// rounded integer is the answer. A negative maximum behaves the same: 1.75 becomes 2/1.
TEST(FloatToFraction, MaximumBelowTheFirstConvergentGivesTheRoundedInteger) {
  expect_float_rows(0, {
                           {0.5, "1/1"},
                           {2.5, "3/1"},  // halves away from zero
                           {-2.5, "-3/1"},
                           {0.4, "0/1"},
                       });
  expect_float_rows(-5, {{1.75, "2/1"}});
}

TEST(FloatToFraction, NonFiniteNumbersAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {nan, inf, -inf}) {
    const auto result = float_to_fraction(x, 100000);
    // A failed assertion leaves the test here, so error() is not asked of a result that holds a
    // value.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), EvalError::Kind::Message);
    EXPECT_EQ(eval_error_display(result.error()),
              "Evaluation error: Cannot convert non-finite float to fraction");
  }
}

// With the maximum at kMax the denominator limit no longer ends the search early, and a convergent
// can outgrow 64 bits, which is reported as an overflow. 1e-300 does not fail this way and still
// gives 0/1.
TEST(FloatToFraction, ConvergentsBeyondSixtyFourBitsOverflow) {
  expect_float_rows(kMax, {
                              {3e-10, "Mathematical overflow occurred"},
                              {0.1 + 1e-12, "Mathematical overflow occurred"},
                              {1e-300, "0/1"},
                          });
}

}  // namespace
}  // namespace kiv
