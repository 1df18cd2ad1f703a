/*
 * Pins down which pairs of values value_eq calls equal, from numbers, texts and times to records,
 * streams, plots, interactive values and symbolic trees. Each test passes a table of pairs to
 * expect_equality, which asks value_eq in both orders, so a rule that works only one way round
 * fails. Many rows expect false for values that look alike, because kind, unit and written form
 * can count as much as the amount.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kiv/engine/model/value.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

struct EqualityCase {
  std::string what;
  Value a;
  Value b;
  bool equal;
};

void expect_equality(const std::vector<EqualityCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT rather than ASSERT, so the rows after a failing one still run.
    EXPECT_EQ(value_eq(c.a, c.b), c.equal);
    EXPECT_EQ(value_eq(c.b, c.a), c.equal) << "equality must not depend on the order of the operands";
  }
}

// The offset counts seconds, 3600 for one hour, whereas zoned takes minutes, 60 for one hour.
Value date_time(int32_t days, uint32_t seconds, uint32_t nanos, int32_t offset) {
  return Value::DateTime{days, seconds, nanos, offset};
}

// The two fields after the hour stay 0, so rows can differ only in label, hour and offset.
Value zoned(std::string label, uint32_t hour, int32_t offset_minutes) {
  return Value::ZonedTime{std::move(label), hour, 0, 0, offset_minutes};
}

// By IEEE rules NaN differs from itself, so the plain number needs a rule of its own, and the
// other kinds holding a double must not pick it up. The record row is true because its field is a
// plain number and follows that rule. Minus zero equals zero although their bits differ, so
// comparing bits would fail the last row.
TEST(ValueEquality, OnlyAPlainNumberNaNEqualsNaN) {
  expect_equality({
      {"number NaN", Value::number(kNaN), Value::number(kNaN), true},
      {"percentage NaN", percent(kNaN), percent(kNaN), false},
      {"quantity with a NaN amount", quantity(kNaN, "m"), quantity(kNaN, "m"), false},
      {"scientific NaN", Value::Scientific{kNaN}, Value::Scientific{kNaN}, false},
      {"complex with a NaN part", Value::Complex{kNaN, 0}, Value::Complex{kNaN, 0}, false},
      {"NaN inside a record", record({{"a", Value::number(kNaN)}}), record({{"a", Value::number(kNaN)}}),
       true},
      {"NaN against an exact rational", Value::number(kNaN), rational(ratio(1, 2)), false},
      {"zero and minus zero", Value::number(0.0), Value::number(-0.0), true},
  });
}

// From 2^53 = 9007199254740992 upwards neighbouring doubles are 2 apart, so 2^53 + 1 has no double
// of its own. It lies halfway and rounds to the even neighbour 2^53, hence equal to that number
// but not to 2^53 + 2. Only exact integers and rationals meet numbers this way: the big rational
// 3/1 equals 3 in value, while Fraction 3/1, 300 % and a complex 0 stay apart from 3 and 0.
TEST(ValueEquality, NumbersMeetExactIntegersAndRationalsByTheirNearestDouble) {
  expect_equality({
      {"0.5 and 1/2", Value::number(0.5), rational(ratio(1, 2)), true},
      {"1/3 and its nearest double", Value::number(1.0 / 3), rational(ratio(1, 3)), true},
      {"3 and the big integer 3", Value::number(3), integer(3), true},
      {"the big integer 3 and 3/1", integer(3), rational(ratio(3, 1)), true},
      {"2^53 + 1 rounds to 2^53", integer(pow2(53) + 1), Value::number(9007199254740992.0), true},
      {"2^53 + 1 is not 2^53 + 2", integer(pow2(53) + 1), Value::number(9007199254740994.0), false},
      {"big integers of different signs", integer(-5), integer(5), false},
      {"equal big rationals", rational(ratio(2, 4)), rational(ratio(1, 2)), true},
      {"3 and the fraction 3/1", Value::number(3), Value::Fraction{3, 1}, false},
      {"3 and 300 %", Value::number(3), percent(300), false},
      {"0 and the complex 0", Value::number(0), Value::Complex{0, 0}, false},
  });
}

// The form is part of the value, so 31 in hex equals neither 31 in decimal form nor the big
// integer 31, though a big integer without a form does equal the plain number.
TEST(ValueEquality, BasedIntegersKeepTheirWrittenForm) {
  expect_equality({
      {"hex 31 and the number 31", based(31, IntegerForm::Hex), Value::number(31), false},
      {"hex 31 and the big integer 31", based(31, IntegerForm::Hex), integer(31), false},
      {"hex 31 and decimal 31", based(31, IntegerForm::Hex), based(31, IntegerForm::Decimal), false},
      {"hex 31 twice", based(31, IntegerForm::Hex), based(31, IntegerForm::Hex), true},
  });
}

// 5 m and 500 cm are the same length but differ in both amount and unit, and no conversion is
// tried. Formatted text is a kind of its own, so it differs from plain text with the same letters.
TEST(ValueEquality, QuantitiesAndTextsCompareWithoutConversion) {
  expect_equality({
      {"5 m and 500 cm", quantity(5, "m"), quantity(500, "cm"), false},
      {"5 m twice", quantity(5, "m"), quantity(5, "m"), true},
      {"text and formatted text", Value::text("a"), Value::FormattedText{"a"}, false},
      {"texts differing in case", Value::text("a"), Value::text("A"), false},
  });
}

// A date-time ignores the offset it is written at, as long as the instant is the same. A zoned
// time compares its label too, so UTC and GMT differ at the same hour and offset.
TEST(ValueEquality, TimesCompareTheInstantOrEveryField) {
  // 10:00 UTC written at +01:00 and at -05:00.
  expect_equality({
      {"same instant, different offsets", date_time(19000, 36000, 0, 3600),
       date_time(19000, 36000, 0, -18000), true},
      {"a nanosecond apart", date_time(19000, 36000, 0, 0), date_time(19000, 36000, 1, 0), false},
      {"10:00 in UTC and in GMT", zoned("UTC", 10, 0), zoned("GMT", 10, 0), false},
      {"the same zoned time", zoned("CET", 10, 60), zoned("CET", 10, 60), true},
      {"dates", Value::Date{19000}, Value::Date{19001}, false},
  });
}

// Fields are matched by name. The extra field c holds an empty value and still counts, so a
// missing field and an empty one are different. The last row has equal counts and equal values, so
// a comparison that skips the names would wrongly pass it.
TEST(ValueEquality, RecordsAreUnorderedMaps) {
  Value::Record forward;
  forward.set("a", Value::number(1));
  forward.set("b", Value::text("x"));
  Value::Record backward;
  backward.set("b", Value::text("x"));
  backward.set("a", Value::number(1));
  expect_equality({
      {"different insertion order", forward, backward, true},
      {"an extra field", forward, record({{"a", Value::number(1)}, {"b", Value::text("x")}, {"c", Value()}}),
       false},
      {"a different field value", forward, record({{"a", Value::number(2)}, {"b", Value::text("x")}}), false},
      {"same count, different names", record({{"a", Value::number(1)}}), record({{"b", Value::number(1)}}),
       false},
  });
}

// The form of a stream decides how its elements compare. A number list compares raw doubles, so a
// NaN makes it unequal; a value list compares its elements as values, so a NaN number equals
// itself there. Form and unit belong to the content: two empty streams of different forms differ,
// and so do equal columns when only one has a unit.
TEST(ValueEquality, StreamsCompareByContent) {
  expect_equality({
      {"built separately from equal lists", values_to_stream({Value::number(1), Value::number(2)}),
       values_to_stream({Value::number(1), Value::number(2)}), true},
      {"same numbers, one with a unit", numbers_stream({1, 2}, "m"), numbers_stream({1, 2}), false},
      {"a NaN in a number list", numbers_stream({kNaN}), numbers_stream({kNaN}), false},
      {"a NaN number in a value list", values_to_stream({Value::number(kNaN), Value::text("t")}),
       values_to_stream({Value::number(kNaN), Value::text("t")}), true},
      {"different forms, both empty", make_stream_value(Stream::Numeric{}),
       make_stream_value(Stream::Values{}), false},
      {"record columns with different units",
       make_stream_value(Stream::Records{{"a"}, {{1}}, {std::string("m")}}),
       make_stream_value(Stream::Records{{"a"}, {{1}}, {std::nullopt}}), false},
  });
  // The same object stands on both sides, so a shortcut for identical operands would give true
  // here and fail.
  Value nan_stream = numbers_stream({kNaN});
  EXPECT_FALSE(value_eq(nan_stream, nan_stream)) << "a stream is compared by content, not by identity";
}

TEST(ValueEquality, PlotsWithANaNSampleEqualNothing) {
  wire::Plot3dDataDto surface;
  surface.label = "z";
  surface.xs = {0, 1};
  surface.ys = {0, 1};
  surface.zs = {0, kNaN};
  surface.rows = 1;
  surface.cols = 2;
  Value plot = surface;
  EXPECT_FALSE(value_eq(plot, plot));
  // The same surface without the NaN is equal, which shows that the NaN sample alone caused the
  // result above.
  surface.zs = {0, 1};
  EXPECT_TRUE(value_eq(Value(surface), Value(surface)));

  wire::PlotDataDto curve{"sin(x)", {0, 1}, {0, 0.5}, {wire::PlotSeriesDto{"cos", {1, 0.5}}}, 0, 1, 0, 1};
  wire::PlotDataDto other_series = curve;
  // Only a name nested in the series list changes, so the comparison has to go into each series.
  other_series.series[0].name = "tan";
  expect_equality({
      {"equal curves", curve, curve, true},
      {"series named differently", curve, other_series, false},
  });
}

TEST(ValueEquality, InteractiveValuesCompareEveryField) {
  RollState roll{"2d6", {3, 4}, {3, 4}, {}, 7, 2, 6, false, false};
  // Each variant is a copy with one field changed, so a comparison that leaves out that field
  // fails its row.
  RollState other_total = roll;
  other_total.total = 7.5;
  wire::ActivitySnapshotDto activity{
      "a1", ActivityKind::Spinner, "pick", {"x", "y"}, {{"x", 1, 0.5}}, 0, 1, 0, false, false, 0.25};
  wire::ActivitySnapshotDto other_count = activity;
  other_count.counts[0].share = 0.75;
  wire::ActivitySnapshotDto other_progress = activity;
  other_progress.progress = 0.5;
  // An absent caption is not an empty one, and a slider never equals a stepper even when all five
  // fields agree, because the kinds differ.
  expect_equality({
      {"equal dice rolls", roll, roll, true},
      {"dice totals differ", roll, other_total, false},
      {"equal activities", activity, activity, true},
      {"a count's share differs", activity, other_count, false},
      {"progress differs", activity, other_progress, false},
      {"toggle caption absent or empty", Value::Toggle{"t", std::nullopt, true}, Value::Toggle{"t", "", true},
       false},
      {"sliders with different labels", Value::Slider{"a", 0, 10, 1, 5}, Value::Slider{"b", 0, 10, 1, 5},
       false},
      {"slider and stepper with the same fields", Value::Slider{"a", 0, 10, 1, 5},
       Value::Stepper{"a", 0, 10, 1, 5}, false},
      {"choices selecting different options", Value::Choice{"c", {"x", "y"}, "x"},
       Value::Choice{"c", {"x", "y"}, "y"}, false},
      {"heads twice", Value::CoinFlip{true}, Value::CoinFlip{true}, true},
      {"empty values", Value(), Value(), true},
  });
}

// Trees are compared node by node without simplifying, so x + 1 and 1 + x differ although they
// always have the same value.
TEST(ValueEquality, SymbolicValuesCompareTheirTrees) {
  expect_equality({
      {"x and x", SymExpr::var("x"), SymExpr::var("x"), true},
      {"x and y", SymExpr::var("x"), SymExpr::var("y"), false},
      {"x + 1 and 1 + x", SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1)),
       SymExpr::binary(SymKind::Add, SymExpr::integer(1), SymExpr::var("x")), false},
  });
}

}  // namespace
}  // namespace kiv
