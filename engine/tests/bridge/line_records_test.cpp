#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/line_records.h"
#include "core/units/units.h"
#include "lexer/tokenizer.h"

namespace kiv {
namespace wire {

void PrintTo(const HighlightSpanDto& span, std::ostream* out) {
  *out << "{" << span.start << ", " << span.end << ", " << span.category << "}";
}

}  // namespace wire

namespace {

std::vector<wire::HighlightSpanDto> spans_of(std::string_view line) {
  Result<std::vector<Token>> tokens = tokenize_line(line, engine_unit_registry());
  EXPECT_TRUE(tokens.ok()) << line;
  return tokens.ok() ? highlight_spans(*tokens) : std::vector<wire::HighlightSpanDto>{};
}

TEST(HighlightSpans, OneSpanPerTokenWithItsCategoryEndingInEof) {
  std::vector<wire::HighlightSpanDto> expected = {
      {0, 1, "identifier"}, {2, 3, "punctuation"}, {4, 6, "number"}, {7, 9, "unit"},
      {10, 11, "operator"},   {12, 13, "number"},     {13, 13, "eof"}};
  EXPECT_EQ(spans_of("x = 12 km * 2"), expected);
}

TEST(HighlightSpans, PositionsCountCodePointsNotBytes) {
  std::vector<wire::HighlightSpanDto> spans = spans_of("\"😀\" + 1");
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.front().category, "string");
  EXPECT_EQ(spans.front().end, 3u);
  EXPECT_EQ(spans.back().category, "eof");
  EXPECT_EQ(spans.back().start, 7u);
  EXPECT_EQ(spans.back().end, 7u);
}

TEST(HighlightSpans, NoTokensNoSpans) {
  EXPECT_TRUE(highlight_spans({}).empty());
}

TEST(ValueAttachments, EachControlKindFillsItsOwnField) {
  wire::LineResultDto line;
  attach_value_records(Value::Slider{"speed", 0, 10, 0.5, 3}, line);
  ASSERT_TRUE(line.slider);
  EXPECT_EQ(*line.slider, (wire::SliderDataDto{"speed", 0, 10, 0.5, 3}));
  EXPECT_FALSE(line.stepper);

  wire::LineResultDto stepped;
  attach_value_records(Value::Stepper{"n", 1, 9, 1, 4}, stepped);
  EXPECT_FALSE(stepped.slider);
  EXPECT_EQ(stepped.stepper, (wire::StepperDataDto{"n", 1, 9, 1, 4}));

  wire::LineResultDto toggled;
  attach_value_records(Value::Toggle{"lights", std::string("on"), true}, toggled);
  EXPECT_EQ(toggled.toggle, (wire::ToggleDataDto{"lights", true, std::string("on")}));

  wire::LineResultDto chosen;
  attach_value_records(Value::Choice{"size", {"S", "M"}, "M"}, chosen);
  EXPECT_EQ(chosen.choice, (wire::ChoiceDataDto{"size", {"S", "M"}, "M"}));

  wire::LineResultDto rated;
  attach_value_records(Value::Rating{"stars", 5, 4}, rated);
  EXPECT_EQ(rated.rating, (wire::RatingDataDto{"stars", 4, 5}));

  wire::LineResultDto painted;
  attach_value_records(Value::Color{"paint", "#FF8800"}, painted);
  EXPECT_EQ(painted.color, (wire::ColorDataDto{"paint", "#FF8800"}));
}

TEST(ValueAttachments, PlotsCopyTheirSeriesAndRanges) {
  PlotData plot{"f", {0, 1}, {2, 3}, {{"g", {4, 5}}}, 0, 1, 2, 3};
  wire::LineResultDto line;
  attach_value_records(Value(plot), line);
  EXPECT_EQ(line.plot, (wire::PlotDataDto{"f", {0, 1}, {2, 3}, {{"g", {4, 5}}}, 0, 1, 2, 3}));

  Plot3dData surface{"s", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4};
  wire::LineResultDto line3d;
  attach_value_records(Value(surface), line3d);
  EXPECT_EQ(line3d.plot3d, (wire::Plot3dDataDto{"s", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4}));
}

TEST(ValueAttachments, ActivitySnapshotsKeepEveryField) {
  ActivitySnapshot snapshot{"7", ActivityKind::Countdown, "00:05:00", {}, {{"a", 2, 1}}, 3, 1, 2, true, false,
                            0.5};
  wire::LineResultDto line;
  attach_value_records(Value(snapshot), line);
  EXPECT_EQ(
      line.activity,
      (wire::ActivitySnapshot{
          "7", wire::ActivityKind::Countdown, "00:05:00", {}, {{"a", 2, 1}}, 3, 1, 2, true, false, 0.5}));
}

TEST(ValueAttachments, RecordedRollAndFlipWinOverTheValue) {
  RollState value_roll{"1d6", {2}, {2}, {}, 2, 1, 6, false, false};
  wire::LineResultDto line;
  line.dice_roll = dice_roll_record(RollState{"2d6", {6, 6}, {6, 6}, {}, 12, 2, 6, true, false});
  attach_value_records(Value(value_roll), line);
  EXPECT_EQ(line.dice_roll->expression, "2d6");
  EXPECT_TRUE(line.dice_roll->is_crit);

  wire::LineResultDto bare;
  attach_value_records(Value(value_roll), bare);
  EXPECT_EQ(bare.dice_roll, (wire::DiceRollDataDto{"1d6", 1, 6, {2}, {2}, {}, 2, false, false}));

  wire::LineResultDto flipped;
  flipped.coin_flip = wire::CoinFlipDataDto{false};
  attach_value_records(Value::CoinFlip{true}, flipped);
  EXPECT_FALSE(flipped.coin_flip->heads);
  wire::LineResultDto heads;
  attach_value_records(Value::CoinFlip{true}, heads);
  EXPECT_TRUE(heads.coin_flip->heads);
}

TEST(ValueAttachments, PlainValuesAttachNothing) {
  const Value values[] = {Value::number(3),     Value::text("hi"),    Value::Quantity{"m", 2},
                          Value::Percentage{5}, Value::boolean(true), Value()};
  for (const Value& value : values) {
    wire::LineResultDto line;
    attach_value_records(value, line);
    EXPECT_EQ(line, wire::LineResultDto{}) << value_kind_name(value.kind());
  }
}

}  // namespace
}  // namespace kiv
