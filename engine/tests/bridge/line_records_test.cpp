/*
 * Turns tokens, values and evaluated line records into the wire forms of a line result and
 * compares them with results written out by hand. The checks go from the parts to the whole:
 * highlight spans made from tokens, then the records a value attaches to a line, then complete
 * line results built from line records. A roll or flip recorded for the line takes precedence over
 * one held in its value, so several tests give the two different contents. The last stage encodes
 * the same record by two routes, directly and through its line result, and requires identical
 * bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kiv/codec/wire_codec.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/state/calls/line_records.h"
#include "wire_printers.h"

namespace kiv {
namespace {

// A tokenizing failure is recorded with EXPECT, since gtest's ASSERT macros can't be used in a
// function that returns a value. The empty vector then keeps the failed result from being
// dereferenced, and callers that index the spans must check for it first.
std::vector<wire::HighlightSpanDto> spans_of(std::string_view line) {
  Result<std::vector<Token>> tokens = tokenize_line(line, engine_unit_registry());
  EXPECT_TRUE(tokens.ok()) << line;
  return tokens.ok() ? highlight_spans(LineSpans(*tokens)) : std::vector<wire::HighlightSpanDto>{};
}

TEST(HighlightSpans, OneSpanPerTokenWithItsCategoryEndingInEof) {
  // Each span is a start and an exclusive end: "12" covers positions 4 and 5 and is written {4,
  // 6}. Spaces belong to no span, and the eof span is empty and sits at the line's length, 13.
  std::vector<wire::HighlightSpanDto> expected = {
      {0, 1, "identifier"}, {2, 3, "punctuation"}, {4, 6, "number"}, {7, 9, "unit"},
      {10, 11, "operator"}, {12, 13, "number"},    {13, 13, "eof"}};
  EXPECT_EQ(spans_of("x = 12 km * 2"), expected);
}

// The emoji is one code point but four UTF-8 bytes. The quoted string therefore ends at 3 (quote,
// emoji, quote) and the line at 7; counted in bytes these would be 6 and 10.
TEST(HighlightSpans, PositionsCountCodePointsNotBytes) {
  std::vector<wire::HighlightSpanDto> spans = spans_of("\"😀\" + 1");
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.front().category, "string");
  EXPECT_EQ(spans.front().end, 3u);
  EXPECT_EQ(spans.back().category, "eof");
  EXPECT_EQ(spans.back().start, 7u);
  EXPECT_EQ(spans.back().end, 7u);
}

TEST(HighlightSpans, ALongLineSendsOnlyTheTokensThatStartInItsColouredStretch) {
  std::string sum = "1";
  while (sum.size() < 2 * wire::kMostHighlightedCodePoints) sum += "+1";
  // The line is a little over twice the limit, so its eof token starts beyond the stretch and gets
  // no span. The last span is thus an ordinary token, unlike in the short lines above.
  const std::vector<wire::HighlightSpanDto> spans = spans_of(sum);
  // One token a character: "1" and "+" in turn, up to the stretch's end and no further.
  ASSERT_EQ(spans.size(), wire::kMostHighlightedCodePoints);
  EXPECT_EQ(spans.front(), (wire::HighlightSpanDto{0, 1, "number"}));
  // Digits stand at even positions and plus signs at odd ones, so expecting an operator here
  // relies on the limit being an even number.
  EXPECT_EQ(spans.back(), (wire::HighlightSpanDto{wire::kMostHighlightedCodePoints - 1,
                                                  wire::kMostHighlightedCodePoints, "operator"}));
}

TEST(HighlightSpans, NoTokensNoSpans) {
  EXPECT_TRUE(highlight_spans({}).empty());
}

// Every value gets a fresh line result, because attaching adds to what the line already holds.
// Where the value and its wire record order their members differently, the expected record shows
// the mapping.
TEST(ValueAttachments, EachControlKindFillsItsOwnField) {
  wire::LineResultDto line;
  attach_value_records(Value::Slider{"speed", 0, 10, 0.5, 3}, line);
  // This must stop the test on failure, as the next line dereferences the slider.
  ASSERT_TRUE(line.slider());
  EXPECT_EQ(*line.slider(), (wire::SliderDataDto{"speed", 0, 10, 0.5, 3}));
  EXPECT_FALSE(line.stepper());

  wire::LineResultDto stepped;
  attach_value_records(Value::Stepper{"n", 1, 9, 1, 4}, stepped);
  EXPECT_FALSE(stepped.slider());
  EXPECT_EQ(stepped.stepper(), (wire::StepperDataDto{"n", 1, 9, 1, 4}));

  wire::LineResultDto toggled;
  // The text and the flag change places on the way: the value holds "on" before true, the wire
  // record true before "on".
  attach_value_records(Value::Toggle{"lights", std::string("on"), true}, toggled);
  EXPECT_EQ(toggled.toggle(), (wire::ToggleDataDto{"lights", true, std::string("on")}));

  wire::LineResultDto chosen;
  attach_value_records(Value::Choice{"size", {"S", "M"}, "M"}, chosen);
  EXPECT_EQ(chosen.choice(), (wire::ChoiceDataDto{"size", {"S", "M"}, "M"}));

  wire::LineResultDto rated;
  // The value lists 5 and then 4, the wire record 4 and then 5. Copying by position would swap
  // them, and the unequal numbers make that visible.
  attach_value_records(Value::Rating{"stars", 5, 4}, rated);
  EXPECT_EQ(rated.rating(), (wire::RatingDataDto{"stars", 4, 5}));

  wire::LineResultDto painted;
  attach_value_records(Value::Color{"paint", "#FF8800"}, painted);
  EXPECT_EQ(painted.color(), (wire::ColorDataDto{"paint", "#FF8800"}));
}

TEST(ValueAttachments, PlotsCopyTheirSeriesAndRanges) {
  wire::PlotDataDto plot{"f", {0, 1}, {2, 3}, {{"g", {4, 5}}}, 0, 1, 2, 3};
  wire::LineResultDto line;
  attach_value_records(Value(plot), line);
  EXPECT_EQ(line.plot(), (wire::PlotDataDto{"f", {0, 1}, {2, 3}, {{"g", {4, 5}}}, 0, 1, 2, 3}));

  wire::Plot3dDataDto surface{"s", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4};
  wire::LineResultDto line3d;
  attach_value_records(Value(surface), line3d);
  EXPECT_EQ(line3d.plot3d(),
            (wire::Plot3dDataDto{"s", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4}));
}

TEST(ValueAttachments, ActivitySnapshotsKeepEveryField) {
  wire::ActivitySnapshotDto snapshot{
      "7", ActivityKind::Countdown, "00:05:00", {}, {{"a", 2, 1}}, 3, 1, 2, true, false, 0.5};
  wire::LineResultDto line;
  attach_value_records(Value(snapshot), line);
  EXPECT_EQ(
      line.activity(),
      (wire::ActivitySnapshotDto{
          "7", wire::ActivityKind::Countdown, "00:05:00", {}, {{"a", 2, 1}}, 3, 1, 2, true, false, 0.5}));
}

TEST(ValueAttachments, RecordedRollAndFlipWinOverTheValue) {
  RollState value_roll{"1d6", {2}, {2}, {}, 2, 1, 6, false, false};
  wire::LineResultDto line;
  // The recorded roll has to be on the line before the value is attached, since the test is about
  // what attaching leaves alone. The 2d6 must survive and the value's 1d6 be dropped.
  line.attach().dice_roll = dice_roll_record(RollState{"2d6", {6, 6}, {6, 6}, {}, 12, 2, 6, true, false});
  attach_value_records(Value(value_roll), line);
  EXPECT_EQ(line.dice_roll()->expression, "2d6");
  EXPECT_TRUE(line.dice_roll()->is_crit);

  wire::LineResultDto bare;
  attach_value_records(Value(value_roll), bare);
  EXPECT_EQ(bare.dice_roll(), (wire::DiceRollDataDto{"1d6", 1, 6, {2}, {2}, {}, 2, false, false}));

  wire::LineResultDto flipped;
  // The recorded flip is false on purpose: it must count as recorded because it is present, not
  // because it is true. A check of the flag itself would let the value's heads replace it.
  flipped.coin_flip = wire::CoinFlipDataDto{false};
  attach_value_records(Value::CoinFlip{true}, flipped);
  EXPECT_FALSE(flipped.coin_flip->heads);
  wire::LineResultDto heads;
  attach_value_records(Value::CoinFlip{true}, heads);
  EXPECT_TRUE(heads.coin_flip->heads);
}

// A line record as the evaluator leaves it after a line that rolled dice, flipped a coin and
// produced a stream.
LineRecord busy_record() {
  LineRecord record;
  record.raw = "roll 2d6";
  record.result = "7";
  record.detail = std::string("kg");
  record.spans = LineSpans(*tokenize_line("roll 2d6", engine_unit_registry()));
  // This roll differs from the one recorded below, so a result showing 1d6 reveals that the wrong
  // source was used.
  record.value = Value(RollState{"1d6", {2}, {2}, {}, 2, 1, 6, false, false});
  record.roll = RollState{"2d6", {3, 4}, {3, 4}, {}, 7, 2, 6, false, false};
  record.coin = false;
  record.stream = wire::StreamSummaryDto{3,      {0, 128, 255},     1,      3,      "1 kg",
                                         "3 kg", std::string("kg"), "1.00", "3.00", "2.00"};
  record.piecewise = wire::PiecewiseStatusDto{true, false, "x > 0"};
  record.line_index = 4;
  record.numeric_value = 7;
  // Nothing else in this record marks it as a total, so this flag is what makes the expected
  // skip_in_totals true.
  record.is_subtotal = true;
  return record;
}

TEST(LineResults, EveryFieldComesFromItsSource) {
  std::vector<LineRecord> records;
  records.push_back(busy_record());
  std::vector<wire::LineResultDto> lines = line_results_to_dto(std::move(records));
  ASSERT_EQ(lines.size(), 1u);
  const wire::LineResultDto& line = lines.front();
  EXPECT_EQ(line.line_index, 4u);
  EXPECT_EQ(line.raw, "roll 2d6");
  EXPECT_EQ(line.result, "7");
  EXPECT_EQ(line.numeric_value, 7.0);
  EXPECT_EQ(line.detail, "kg");
  EXPECT_FALSE(line.is_comment || line.is_blank || line.is_error || line.error_message);
  EXPECT_EQ(line.highlights, spans_of("roll 2d6"));
  // The roll and flip the line recorded win over its value's.
  EXPECT_EQ(line.dice_roll(), (wire::DiceRollDataDto{"2d6", 2, 6, {3, 4}, {3, 4}, {}, 7, false, false}));
  EXPECT_EQ(line.coin_flip, wire::CoinFlipDataDto{false});
  EXPECT_EQ(line.stream(),
            (wire::StreamSummaryDto{
                3, {0, 128, 255}, 1, 3, "1 kg", "3 kg", std::string("kg"), "1.00", "3.00", "2.00"}));
  EXPECT_EQ(line.piecewise(), (wire::PiecewiseStatusDto{true, false, "x > 0"}));
  EXPECT_FALSE(line.plot() || line.plot3d() || line.slider() || line.stepper() || line.toggle() ||
               line.choice() || line.rating() || line.color() || line.activity());
  EXPECT_TRUE(line.skip_in_totals);
}

// Record 0 is the plain case, 1 and 2 carry one total flag each, and 3 is an error. The indexes
// set in the loop identify the records, so a reordering would show up as a mismatch.
TEST(LineResults, TotalFlagsSkipTheLineAndOrderIsKept) {
  std::vector<LineRecord> records(4);
  records[1].is_grand_total = true;
  records[2].is_subtotal = true;
  records[3].is_error = true;
  records[3].error_message = "Evaluation error: boom";
  for (size_t i = 0; i < records.size(); ++i) records[i].line_index = i;
  std::vector<wire::LineResultDto> lines = line_results_to_dto(std::move(records));
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].line_index, i);
  EXPECT_FALSE(lines[0].skip_in_totals);
  EXPECT_TRUE(lines[1].skip_in_totals);
  EXPECT_TRUE(lines[2].skip_in_totals);
  EXPECT_TRUE(lines[3].is_error);
  EXPECT_EQ(lines[3].error_message, "Evaluation error: boom");
  // Highlights come from the record's spans, not from its text: a record without spans yields
  // none, not even an eof span.
  EXPECT_TRUE(lines[0].highlights.empty());
}

TEST(LineResults, AValueRollFillsInWhenTheLineRecordedNone) {
  LineRecord record;
  record.value = Value::CoinFlip{true};
  std::vector<LineRecord> records;
  records.push_back(std::move(record));
  EXPECT_EQ(line_results_to_dto(std::move(records)).front().coin_flip, wire::CoinFlipDataDto{true});
}

// The bytes of a line result written straight from its record, and those of the line result
// line_result_to_dto makes of the same record.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> both_encodings(
    const std::function<LineRecord()>& make) {
  // The factory runs twice, so that each route encodes a record of its own and neither sees what
  // the other did to it. It must therefore build an equal record on every call.
  const LineRecord record = make();
  wire::WireWriter straight;
  write_line_result(straight, record, record.raw, record.value);
  wire::WireWriter through_dto;
  wire::wire_write(through_dto, line_result_to_dto(make()));
  return {straight.take(), through_dto.take()};
}

TEST(LineResults, WrittenStraightFromTheRecordAsItsLineResultIs) {
  auto with_value = [](Value value) {
    // The value is captured by copy and copied again into each record, so it is still intact for
    // the factory's second call.
    return [value] {
      LineRecord record;
      record.raw = "x = 1";
      record.result = "1";
      record.spans = LineSpans(*tokenize_line("x = 1", engine_unit_registry()));
      record.value = value;
      return record;
    };
  };
  // An error line that is also a grand total and has no spans or value, to cover the error text
  // and the total flag together.
  auto failed = [] {
    LineRecord record;
    record.raw = "1 / 0";
    record.is_error = true;
    record.error_message = "Evaluation error: Division by zero";
    record.line_index = 9;
    record.is_grand_total = true;
    return record;
  };
  const std::vector<std::function<LineRecord()>> records = {
      busy_record,
      failed,
      [] { return LineRecord{}; },
      with_value(Value::number(3)),
      with_value(Value::Slider{"speed", 0, 10, 0.5, 3}),
      with_value(Value::Stepper{"n", 1, 9, 1, 4}),
      with_value(Value::Toggle{"lights", std::string("on"), true}),
      with_value(Value::Choice{"size", {"S", "M"}, "M"}),
      with_value(Value::Rating{"stars", 5, 4}),
      with_value(Value::Color{"paint", "#FF8800"}),
      with_value(Value(wire::PlotDataDto{"f", {0, 1}, {2, 3}, {{"g", {4, 5}}}, 0, 1, 2, 3})),
      with_value(Value(wire::Plot3dDataDto{"s", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4})),
      with_value(Value(wire::ActivitySnapshotDto{
          "7", ActivityKind::Countdown, "00:05:00", {"a"}, {{"a", 2, 1}}, 3, 1, 2, true, false, 0.5})),
      with_value(Value::CoinFlip{true}),
      [] {
        // Three times the highlight limit, so both routes have to cut the spans at the same token
        // to produce equal bytes.
        LineRecord record;
        record.raw = "1";
        while (record.raw.size() < 3 * wire::kMostHighlightedCodePoints) record.raw += "+1";
        record.spans = LineSpans(*tokenize_line(record.raw, engine_unit_registry()));
        return record;
      },
  };
  for (size_t i = 0; i < records.size(); ++i) {
    const auto [straight, through_dto] = both_encodings(records[i]);
    // The number printed is the position in the list above, counted from 0: record 1 is the failed
    // line and record 2 the default one.
    EXPECT_EQ(straight, through_dto) << "record " << i;
  }
}

TEST(ValueAttachments, PlainValuesAttachNothing) {
  const Value values[] = {Value::number(3),     Value::text("hi"),    Value::Quantity{"m", 2},
                          Value::Percentage{5}, Value::boolean(true), Value()};
  for (const Value& value : values) {
    wire::LineResultDto line;
    attach_value_records(value, line);
    // Comparing with a default line result covers all the fields its equality looks at, so a value
    // kind that starts attaching something fails here under its own name.
    EXPECT_EQ(line, wire::LineResultDto{}) << value_kind_name(value.kind());
  }
}

}  // namespace
}  // namespace kiv
