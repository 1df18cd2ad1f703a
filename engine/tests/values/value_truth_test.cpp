/*
 * Fixes which values value_truthy takes as true, with tables that expect_truth runs row by row.
 * Texts are judged by a few false words, numbers by zero and NaN, flags by their own state and
 * streams by whether they have an element. The remaining kinds are true even when they hold a
 * zero, apart from the empty value.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kiv/engine/model/value.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

struct TruthCase {
  std::string what;
  Value value;
  bool truthy;
};

void expect_truth(const std::vector<TruthCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(value_truthy(c.value), c.truthy);
  }
}

// Surrounding white space, Unicode spaces included, and letter case do not matter, but the whole
// remaining text must be a false word: "  No  " is false and "nope" is true. The text is not read
// as a number, so "0" is false while "0.0" and "00" are true.
TEST(ValueTruth, TextsAreFalseOnlyForTheFalseWords) {
  expect_truth({
      {"No with spaces around it", Value::text("  No  "), false},
      {"empty", Value::text(""), false},
      {"only white space", Value::text(" \t\n"), false},
      {"0", Value::text("0"), false},
      {"OFF", Value::text("OFF"), false},
      {"False between no-break and em spaces", Value::text("\u00a0False\u2003"), false},
      {"nope", Value::text("nope"), true},
      {"0.0", Value::text("0.0"), true},
      {"00", Value::text("00"), true},
      {"n", Value::text("n"), true},
      {"formatted 0", Value::FormattedText{"0"}, false},
      {"formatted yes", Value::FormattedText{"yes"}, true},
  });
}

// Zero is exact, with no tolerance: 1e-300 is true. A unit or percent sign changes nothing, and
// NaN counts as false along with zero.
TEST(ValueTruth, NumbersAreFalseAtZeroAndNaN) {
  expect_truth({
      {"minus zero", Value::number(-0.0), false},
      {"NaN", Value::number(kNaN), false},
      {"a small number", Value::number(1e-300), true},
      {"zero percent", percent(0), false},
      {"NaN percent", percent(kNaN), false},
      {"0 kg", quantity(0, "kg"), false},
      {"NaN kg", quantity(kNaN, "kg"), false},
      {"3 kg", quantity(3, "kg"), true},
      {"big integer 0", integer(0), false},
      {"big integer -5", integer(-5), true},
      {"big rational 0", rational(ratio(0, 1)), false},
      {"big rational 1/2", rational(ratio(1, 2)), true},
  });
}

TEST(ValueTruth, FlagsGiveTheirValue) {
  expect_truth({
      {"false", Value::boolean(false), false},
      {"true", Value::boolean(true), true},
      {"tails", Value::CoinFlip{false}, false},
      {"heads", Value::CoinFlip{true}, true},
      {"toggle off", Value::Toggle{"t", std::nullopt, false}, false},
      {"toggle on", Value::Toggle{"t", std::nullopt, true}, true},
  });
}

// Only the presence of an element counts, not its own truth: the number 0 is false, yet a stream
// holding just that 0 is true.
TEST(ValueTruth, StreamsAreTrueWhenTheyHaveAnElement) {
  expect_truth({
      {"empty stream", values_to_stream({}), false},
      {"a stream holding only 0", values_to_stream({Value::number(0)}), true},
      {"a value stream holding only false", values_to_stream({Value::boolean(false)}), true},
      {"a record stream", values_to_stream({record({{"a", Value::number(0)}})}), true},
      {"a record stream without fields", make_stream_value(Stream::Records{}), false},
  });
}

// The zero rule stops at the kinds tested above: a big integer 0 is false, but a based,
// scientific, complex, fraction or symbolic 0 is true. The empty value is the one false row here.
TEST(ValueTruth, EveryOtherKindIsTrueWhateverItHolds) {
  expect_truth({
      {"empty", Value(), false},
      {"zero based integer", based(0, IntegerForm::Hex), true},
      {"zero scientific", Value::Scientific{0}, true},
      {"zero complex", Value::Complex{0, 0}, true},
      {"zero fraction", Value::Fraction{0, 1}, true},
      {"a date", Value::Date{0}, true},
      {"an empty matrix", Value::Matrix{}, true},
      {"an empty record", Value::Record{}, true},
      {"a slider at 0", Value::Slider{"s", 0, 1, 0.1, 0}, true},
      {"a rating of 0", Value::Rating{"r", 5, 0}, true},
      {"a symbolic 0", SymExpr::integer(0), true},
  });
}

}  // namespace
}  // namespace kiv
