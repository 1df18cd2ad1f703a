/*
 * Checks how a value becomes the integer that a base conversion writes out. Each table row pairs a
 * value with one expected string, and base_integer_text turns either outcome of
 * value_to_base_integer into such a string, so a row can expect digits or an error message and one
 * comparison covers both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/values/base_integer.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

struct BaseIntegerCase {
  std::string what;
  Value value;
  std::string expected;  // the integer in decimal, or the error's display text
};

std::string base_integer_text(const Value& value) {
  Result<mpz_class> n = value_to_base_integer(value);
  return n.ok() ? n->get_str() : eval_error_display(n.error());
}

// Truncation and flooring differ only below zero: -7/2 is -3.5 and must give -3, where a floor
// would give -4. The 1e20 row is past the 64-bit range, so its digits survive only in a GMP
// integer.
TEST(ValueToBaseInteger, TruncatesEveryNumericKindTowardZero) {
  const std::vector<BaseIntegerCase> cases = {
      {"number 255.9", Value::number(255.9), "255"},
      {"number -255.9", Value::number(-255.9), "-255"},
      {"number 1e20, exactly", Value::number(1e20), "100000000000000000000"},
      {"big integer", integer(big("123456789012345678901234567890")), "123456789012345678901234567890"},
      {"based integer drops its base", based(big("-42"), IntegerForm::Hex), "-42"},
      {"rational 7/2", rational(ratio(7, 2)), "3"},
      {"rational -7/2", rational(ratio(-7, 2)), "-3"},
      {"fraction -7/2", Value(Fraction{-7, 2}), "-3"},
      {"fraction 1/3", Value(Fraction{1, 3}), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(base_integer_text(c.value), c.expected) << c.what;
}

// Quantities, percentages and scientific values are refused although they carry a number. Infinity
// and NaN are numbers by kind, so they get a message of their own.
TEST(ValueToBaseInteger, RefusesWhatIsNoFiniteNumber) {
  const std::vector<BaseIntegerCase> cases = {
      {"infinity", Value::number(kInf), "Evaluation error: Cannot convert non-finite number to base"},
      {"NaN", Value::number(kNaN), "Evaluation error: Cannot convert non-finite number to base"},
      {"text", Value::text("ff"), "Evaluation error: Base conversion requires a numeric value"},
      {"quantity", quantity(5, "km"), "Evaluation error: Base conversion requires a numeric value"},
      {"percentage", percent(50), "Evaluation error: Base conversion requires a numeric value"},
      {"scientific", Value(Value::Scientific{1500}),
       "Evaluation error: Base conversion requires a numeric value"},
  };
  for (const auto& c : cases) EXPECT_EQ(base_integer_text(c.value), c.expected) << c.what;
}

}  // namespace
}  // namespace kiv
