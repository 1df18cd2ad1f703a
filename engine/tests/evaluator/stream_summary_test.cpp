/*
 * Checks the summary a stream result is reduced to: its length, a preview of at most sixteen bytes
 * scaled between the extremes, the extremes as doubles and as two-decimal texts, and the first and
 * last elements as text. Streams are built directly, either as doubles with an optional shared
 * unit or as separate values, and go through stream_summary with the default settings. The last
 * test covers value_unit, which names the unit of a single result.
 */
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <vector>

#include "kiv/engine/evaluator/sheet/statement.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

wire::StreamSummaryDto summary_of(Stream stream) {
  return stream_summary(stream, engine_config_default());
}

// Both ends are included, so 0 to 99 makes 100 elements.
Stream numbers_from(int first, int last, std::optional<std::string> unit = std::nullopt) {
  Stream::Numeric numeric;
  for (int x = first; x <= last; ++x) numeric.values.push_back(x);
  numeric.unit = std::move(unit);
  return numeric;
}

TEST(StreamSummary, SketchesLongStreamsInSixteenPoints) {
  wire::StreamSummaryDto s = summary_of(numbers_from(0, 99));
  EXPECT_EQ(s.length, 100u);
  ASSERT_EQ(s.preview.size(), 16u);
  EXPECT_EQ(s.preview.front(), 0);
  EXPECT_EQ(s.preview.back(), 255);
  // The last point falls on element 99, so even spacing puts point 1 at 99 / 15 = 6.6, which is
  // cut to 6; element 7 would give 18.
  EXPECT_EQ(s.preview[1], 15);  // sample 6 of 0..99: round(6 / 99 * 255)
  EXPECT_EQ(s.min, 0);
  EXPECT_EQ(s.max, 99);
  EXPECT_EQ(s.first_text, "0");
  EXPECT_EQ(s.last_text, "99");
  EXPECT_FALSE(s.unit);
}

TEST(StreamSummary, ShortAndFlatStreams) {
  wire::StreamSummaryDto three = summary_of(numbers_from(1, 3, "kg"));
  // Below sixteen elements each has its own point: 2 lies halfway between 1 and 3, and 127.5
  // rounds to 128.
  EXPECT_EQ(three.preview, (std::vector<uint8_t>{0, 128, 255}));
  EXPECT_EQ(three.unit, "kg");

  wire::StreamSummaryDto flat = summary_of(Stream::Numeric{{7, 7, 7}, std::nullopt});
  // With equal extremes there is no range to scale by, so each point sits at mid-height.
  EXPECT_EQ(flat.preview, (std::vector<uint8_t>{128, 128, 128}));
  EXPECT_EQ(flat.min, 7);
  EXPECT_EQ(flat.max, 7);
}

TEST(StreamSummary, StreamsWithoutNumbers) {
  wire::StreamSummaryDto texts = summary_of(Stream::Values{{Value::text("a"), Value::text("b")}});
  EXPECT_EQ(texts.length, 2u);
  EXPECT_TRUE(texts.preview.empty());
  // Elements without numbers report the range 0 to 1, unlike the empty stream below, which reports
  // 0 to 0.
  EXPECT_EQ(texts.min, 0);
  EXPECT_EQ(texts.max, 1);
  EXPECT_EQ(texts.first_text, "a");
  EXPECT_EQ(texts.last_text, "b");

  wire::StreamSummaryDto empty = summary_of(Stream::Numeric{});
  EXPECT_EQ(empty.length, 0u);
  EXPECT_TRUE(empty.preview.empty());
  EXPECT_EQ(empty.min, 0);
  EXPECT_EQ(empty.max, 0);
  EXPECT_EQ(empty.first_text, "");
}

TEST(StreamSummary, LeavesNonFiniteNumbersOut) {
  wire::StreamSummaryDto s = summary_of(Stream::Numeric{{1, NAN, INFINITY, 3}, std::nullopt});
  // NaN and infinity still count in the length, but the preview and the extremes see only 1 and 3.
  EXPECT_EQ(s.length, 4u);
  EXPECT_EQ(s.preview, (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(s.max, 3);
}

Value exact(const char* text) {
  // Read from text because a double literal would already have lost the last digit of
  // 9007199254740993, which is 2^53 + 1. GMP needs a fraction in canonical form before it does
  // arithmetic on it.
  mpq_class q(text, 10);
  q.canonicalize();
  return exact_from_rational(q);
}

// The extremes and their difference with two decimals come from the exact elements, which doubles
// past 2^53 cannot hold; a float among them leaves the doubles to serve.
TEST(StreamSummary, ExactElementsGiveExactExtremes) {
  struct Case {
    std::vector<Value> elements;
    const char* min;
    const char* max;
    const char* range;
  };
  // In the third row -3/200 is -0.015, shown as -0.02, and the range 1/3 + 0.015 = 0.3483 is shown
  // as 0.35. In the fourth, -1/300 rounds to zero and loses its minus sign. A single quantity or
  // NaN among the elements empties all three texts.
  const Case cases[] = {
      {{exact("10000000000000000"), exact("10000000000000003")},
       "10000000000000000.00",
       "10000000000000003.00",
       "3.00"},
      {{exact("9007199254740993"), exact("-9007199254740993")},
       "-9007199254740993.00",
       "9007199254740993.00",
       "18014398509481986.00"},
      {{exact("1/3"), exact("-3/200"), exact("1/200")}, "-0.02", "0.33", "0.35"},
      {{exact("-1/300"), Value::number(0.5)}, "0.00", "0.50", "0.50"},
      {{exact("7"), Value::number(0.1)}, "0.10", "7.00", "6.90"},
      {{exact("7"), Value::Quantity{"kg", 1}}, "", "", ""},
      {{exact("7"), Value::number(NAN)}, "", "", ""},
      {{Value::text("a")}, "", "", ""},
  };
  for (const Case& row : cases) {
    const wire::StreamSummaryDto s = summary_of(Stream::Values{row.elements});
    EXPECT_EQ(s.min_text, row.min);
    EXPECT_EQ(s.max_text, row.max);
    EXPECT_EQ(s.range_text, row.range);
  }
  EXPECT_EQ(summary_of(Stream::Numeric{}).max_text, "");
}

TEST(ValueUnit, NamesTheUnitBesideAResult) {
  EXPECT_EQ(value_unit(Value::Quantity{"kg", 1}), "kg");
  EXPECT_EQ(value_unit(Value::Percentage{15}), "%");
  EXPECT_EQ(value_unit(make_stream_value(Stream::Numeric{{1}, "m"})), "m");
  EXPECT_FALSE(value_unit(Value::number(1)));
}

}  // namespace
}  // namespace kiv
