/*
 * Checks the three ways a value is read as a plain number: value_as_f64 gives a double,
 * value_as_i64 a 64-bit integer, and value_to_bigint an exact integer argument for a built-in. The
 * first two return an empty optional for a value without a numeric reading, the third an error
 * that names the built-in. They differ in strictness: the double view accepts many kinds, the
 * 64-bit view clamps what is inexact, and the argument reader refuses whatever is not whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/values/numeric_views.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

// The range is lopsided: -2^63 fits but 2^63 does not. As a double the upper limit rounds to 2^63,
// so no double equals it exactly.
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

struct ViewCase {
  std::string what;
  Value value;
  // Empty means the value has no numeric reading, which is different from a view of 0.
  std::optional<double> view;
};

// Doubles are compared exactly, with no tolerance, so a row must give the very double that is
// expected. A NaN view could not be tested here, since NaN never equals itself.
void expect_views(const std::vector<ViewCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(value_as_f64(c.value), c.view);
  }
}

// Gives exact powers far past the largest double, about 1.8e308, for the rows that must overflow
// to infinity.
mpz_class ten_to(unsigned long exponent) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 10, exponent);
  return out;
}

Value matrix(uint64_t rows, uint64_t cols, std::vector<double> entries) {
  return Value::Matrix{std::move(entries), rows, cols};
}

// 2^53 + 1 lies midway between two doubles, and the tie goes to the even one, 2^53. A magnitude
// too large for a double becomes infinity with the sign kept, also when the huge part is a ratio's
// numerator.
TEST(NumericView, NumbersAndExactValues) {
  expect_views({
      {"number", Value::number(2.5), 2.5},
      {"scientific", Value::Scientific{1e5}, 1e5},
      {"big integer rounds to nearest", integer(pow2(53) + 1), 9007199254740992.0},
      {"hex integer", based(255, IntegerForm::Hex), 255},
      {"400-digit integer", integer(ten_to(400) - 1), kInf},
      {"negative 400-digit integer", integer(1 - ten_to(400)), -kInf},
      {"big rational 1/3", rational(ratio(1, 3)), 1.0 / 3},
      {"huge big rational", rational(mpq_class(ten_to(400), mpz_class(3))), kInf},
      {"fraction 1/3", Value::Fraction{1, 3}, 1.0 / 3},
      {"fraction -7/2", Value::Fraction{-7, 2}, -3.5},
  });
}

// A quantity gives its bare amount whatever its unit, while a percentage gives the share: 15 %
// reads as 0.15, not 15.
TEST(NumericView, UnitsAndPercentagesDropTheirSign) {
  expect_views({
      {"5 kg", quantity(5, "kg"), 5},
      {"15 %", percent(15), 0.15},
      {"true", Value::boolean(true), 1},
      {"false", Value::boolean(false), 0},
  });
}

// An imaginary part is ignored only while its magnitude is strictly below 1e-12: 1e-13 passes with
// either sign, 1e-12 itself does not. NaN is refused as well. A matrix counts only when it has
// exactly one entry.
TEST(NumericView, MatricesAndComplexNumbersOnlyWhenTheyAreOneRealNumber) {
  expect_views({
      {"1-by-1 matrix", matrix(1, 1, {7}), 7},
      {"1-by-2 matrix", matrix(1, 2, {7, 8}), std::nullopt},
      {"empty matrix", matrix(0, 0, {}), std::nullopt},
      {"imaginary part 1e-13", Value::Complex{3, 1e-13}, 3},
      {"imaginary part -1e-13", Value::Complex{3, -1e-13}, 3},
      {"imaginary part exactly 1e-12", Value::Complex{3, 1e-12}, std::nullopt},
      {"imaginary part NaN", Value::Complex{3, kNaN}, std::nullopt},
  });
}

// A choice is read from its selected text, which need not be among the listed options. The whole
// text has to be a number, so even a leading space leaves it without a view.
TEST(NumericView, InteractiveValuesGiveTheirCurrentValue) {
  RollState roll;
  roll.total = 17;
  expect_views({
      {"slider", Value::Slider{"s", 0, 10, 1, 4}, 4},
      {"stepper", Value::Stepper{"s", 0, 10, 2, 6}, 6},
      {"toggle on", Value::Toggle{"t", std::nullopt, true}, 1},
      {"rating 3 of 5", Value::Rating{"r", 5, 3}, 3},
      {"dice total", roll, 17},
      {"heads", Value::CoinFlip{true}, 1},
      {"tails", Value::CoinFlip{false}, 0},
      {"choice 2.5", Value::Choice{"c", {"1", "2.5"}, "2.5"}, 2.5},
      {"choice -1e3", Value::Choice{"c", {}, "-1e3"}, -1000},
      {"choice with a leading space", Value::Choice{"c", {}, " 2.5"}, std::nullopt},
      {"choice of a word", Value::Choice{"c", {}, "two"}, std::nullopt},
  });
}

// The view is taken again from the last element, so a nested stream ending in 5, 6 gives 6 and a
// final 50 % gives 0.5. For records the first field is the first by sorted name: a comes before b
// although b was written first, and its last number is 4.
TEST(NumericView, StreamsShowTheirLastElement) {
  expect_views({
      {"empty stream", values_to_stream({}), std::nullopt},
      {"numbers 1, 2, 3", numbers_stream({1, 2, 3}), 3},
      {"metres", numbers_stream({1, 2}, "m"), 2},
      {"values ending in 50 %", values_to_stream({Value::text("a"), percent(50)}), 0.5},
      {"values ending in a text", values_to_stream({Value::number(1), Value::text("2")}), std::nullopt},
      {"records: first field's last number",
       values_to_stream({record({{"b", Value::number(1)}, {"a", Value::number(2)}}),
                         record({{"b", Value::number(3)}, {"a", Value::number(4)}})}),
       4},
      {"record stream without fields", make_stream_value(Stream::Records{}), std::nullopt},
      {"a stream of streams", values_to_stream({numbers_stream({1}), numbers_stream({5, 6})}), 6},
  });
}

// Text has no view even when it spells a number, unlike the selected text of a choice.
TEST(NumericView, OtherKindsHaveNone) {
  expect_views({
      {"text holding 2.5", Value::text("2.5"), std::nullopt},
      {"formatted text holding 2", Value::FormattedText{"2"}, std::nullopt},
      {"date", Value::Date{1}, std::nullopt},
      {"date-time", Value::DateTime{}, std::nullopt},
      {"zoned time", Value::ZonedTime{"UTC", 1, 2, 3, 0}, std::nullopt},
      {"function", Value::Function{"f", {"x"}}, std::nullopt},
      {"plot", wire::PlotDataDto{}, std::nullopt},
      {"surface", wire::Plot3dDataDto{}, std::nullopt},
      {"colour", Value::Color{"c", "#ffffff"}, std::nullopt},
      {"activity", wire::ActivitySnapshotDto{}, std::nullopt},
      {"record", record({{"a", Value::number(1)}}), std::nullopt},
      {"empty", Value(), std::nullopt},
      {"symbolic x + 1", SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1)), std::nullopt},
  });
}

struct IntegerViewCase {
  std::string what;
  Value value;
  std::optional<int64_t> view;
};

// An exact integer outside the 64-bit range gives nothing, because clamping would silently change
// an exact value. Other numbers go toward zero and clamp at the limits: 250 % is 2.5 and gives 2,
// 1e300 gives the maximum, and NaN gives 0.
TEST(IntegerView, ExactIntegersMustFitAndEverythingElseSaturates) {
  const std::vector<IntegerViewCase> cases = {
      {"big integer 2^63", integer(pow2(63)), std::nullopt},
      {"big integer -2^63", integer(-pow2(63)), kI64Min},
      {"big integer -2^63 - 1", integer(-pow2(63) - 1), std::nullopt},
      {"hex 2^63 - 1", based(pow2(63) - 1, IntegerForm::Hex), kI64Max},
      {"1e300", Value::number(1e300), kI64Max},
      {"2^63 as a double", Value::number(9223372036854775808.0), kI64Max},
      {"-1e300", Value::number(-1e300), kI64Min},
      {"infinity", Value::number(kInf), kI64Max},
      {"minus infinity", Value::number(-kInf), kI64Min},
      {"NaN", Value::number(kNaN), 0},
      {"-2.7", Value::number(-2.7), -2},
      {"2.7", Value::number(2.7), 2},
      {"250 %", percent(250), 2},
      {"a 400-digit rational", rational(mpq_class(ten_to(400), mpz_class(7))), kI64Max},
      {"text", Value::text("5"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(value_as_i64(c.value), c.view);
  }
}

struct BigintCase {
  std::string what;
  Value value;
  std::optional<mpz_class> integer;  // none: the built-in's message
};

// The kind matters as well as the amount. A big rational of 6/3 reduces to 2/1 and is accepted,
// but the fraction 4/1 and the percentage 100 % are refused although both are whole.
TEST(IntegerArguments, OnlyWholeValuesGiveAnInteger) {
  const std::vector<BigintCase> cases = {
      {"12", Value::number(12), mpz_class(12)},
      {"-0", Value::number(-0.0), mpz_class(0)},
      {"1e20", Value::number(1e20), ten_to(20)},
      {"big integer", integer(ten_to(30)), ten_to(30)},
      {"binary integer", based(5, IntegerForm::Binary), mpz_class(5)},
      {"6/3 held as 2/1", rational(ratio(6, 3)), mpz_class(2)},
      {"2.5", Value::number(2.5), std::nullopt},
      {"infinity", Value::number(kInf), std::nullopt},
      {"NaN", Value::number(kNaN), std::nullopt},
      {"1/2", rational(ratio(1, 2)), std::nullopt},
      {"percentage", percent(100), std::nullopt},
      {"fraction", Value::Fraction{4, 1}, std::nullopt},
      {"scientific", Value::Scientific{5}, std::nullopt},
      {"date", Value::Date{3}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The name passed here is the one that begins the error message checked below.
    auto result = value_to_bigint(c.value, "gcd");
    if (c.integer) {
      // A fatal assertion is needed, since the next line reads the result and there is none after
      // an error.
      ASSERT_TRUE(result.ok()) << eval_error_display(result.error());
      EXPECT_EQ(*result, *c.integer);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(eval_error_display(result.error()), "Evaluation error: gcd expects integer arguments");
    }
  }
}

}  // namespace
}  // namespace kiv
