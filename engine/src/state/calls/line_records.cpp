#include "kiv/engine/state/calls/line_records.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

template <class Control>
wire::SliderDataDto control_record(const Control& control) {
  return {control.label, control.min, control.max, control.step, control.value};
}

// One token's highlight span, its category a view of the category word.
struct HighlightSpanWire {
  wire::LinePlace start;
  wire::LinePlace end;
  std::string_view category;
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    wire::HighlightSpanDto::fields(r, f);
  }
};

// Spans written between two looks at the cancel mark: a long line sends thousands, and the answer
// of a superseded evaluation is dropped.
constexpr size_t kCancelLookSpans = 4096;

// The spans of a line worth sending: those that start within the coloured stretch. Tokens come
// in order, so the first that starts past it ends the list.
const TokenSpan* sent_spans_end(const LineSpans& spans) {
  return std::partition_point(spans.begin(), spans.end(), [](const TokenSpan& span) {
    return span.start < wire::kMostHighlightedCodePoints;
  });
}

// The highlight spans of a line's tokens, written as the list highlight_spans makes.
struct HighlightSpansWire {
  const LineSpans* spans = nullptr;
};

}  // namespace
}  // namespace kiv

template <>
struct kiv::wire::WireCodec<kiv::HighlightSpansWire> {
  static constexpr size_t kMinBytes = 4;
  static void write(WireWriter& out, const kiv::HighlightSpansWire& highlights) {
    const kiv::TokenSpan* end = kiv::sent_spans_end(*highlights.spans);
    out.count(static_cast<size_t>(end - highlights.spans->begin()));
    size_t written = 0;
    for (const kiv::TokenSpan* span = highlights.spans->begin(); span != end; ++span) {
      if (++written % kiv::kCancelLookSpans == 0) kiv::throw_if_cancelled();
      wire_write(out, kiv::HighlightSpanWire{span->start, span->end, kiv::token_category_word(span->tag)});
    }
  }
  static constexpr void describe(WireSignature& s) {
    WireCodec<std::vector<kiv::HighlightSpanWire>>::describe(s);
  }
};

namespace kiv {
namespace {

// A line result as it is written from the line's record: its texts are views (of the record's, and
// of the line's text given with it), its stream summary and piecewise status are the record's own,
// and the attachments few lines carry are made as for the record line_result_to_dto makes. The
// fields are the line result's own list, so they are written in its order, and their wire types are
// checked to be the line result's.
struct LineResultWire {
  uint64_t line_index = 0;
  std::string_view raw;
  std::string_view result;
  std::optional<double> numeric_value;
  std::optional<std::string_view> detail;
  bool is_comment = false;
  bool is_blank = false;
  bool is_error = false;
  std::optional<std::string_view> error_message;
  HighlightSpansWire highlights;
  wire::Boxed<wire::PlotDataDto> plot;
  wire::Boxed<wire::Plot3dDataDto> plot3d;
  wire::Boxed<wire::SliderDataDto> slider;
  wire::Boxed<wire::StepperDataDto> stepper;
  wire::Boxed<wire::ToggleDataDto> toggle;
  wire::Boxed<wire::ChoiceDataDto> choice;
  wire::Boxed<wire::RatingDataDto> rating;
  wire::Boxed<wire::ColorDataDto> color;
  wire::Boxed<wire::DiceRollDataDto> dice_roll;
  std::optional<wire::CoinFlipDataDto> coin_flip;
  wire::Boxed<wire::ActivitySnapshotDto> activity;
  const wire::StreamSummaryDto* stream = nullptr;
  const wire::PiecewiseStatusDto* piecewise = nullptr;
  bool skip_in_totals = false;
  // Its attachments are its own fields, set and read as a line result's are.
  LineResultWire& attach() { return *this; }
  template <class R, class F>
  static constexpr void fields(R& r, F&& f) {
    wire::LineResultDto::fields(r, f);
  }
};
static_assert(wire::wire_signature_of<LineResultWire>() == wire::wire_signature_of<wire::LineResultDto>());

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// The value's attachment; a roll or flip recorded while the line ran comes first, the value's
// own is the fallback.
template <class Line>
void attach_to(const Value& value, Line& line) {
  if (const auto* plot = value.get_if<Value::Plot>()) {
    line.attach().plot = *plot;
  } else if (const auto* plot3d = value.get_if<Value::Plot3d>()) {
    line.attach().plot3d = *plot3d;
  } else if (const auto* slider = value.get_if<Value::Slider>()) {
    line.attach().slider = control_record(*slider);
  } else if (const auto* stepper = value.get_if<Value::Stepper>()) {
    line.attach().stepper = control_record(*stepper);
  } else if (const auto* toggle = value.get_if<Value::Toggle>()) {
    line.attach().toggle = wire::ToggleDataDto{toggle->label, toggle->value, toggle->caption};
  } else if (const auto* choice = value.get_if<Value::Choice>()) {
    line.attach().choice = wire::ChoiceDataDto{choice->label, choice->options, choice->selected};
  } else if (const auto* rating = value.get_if<Value::Rating>()) {
    line.attach().rating = wire::RatingDataDto{rating->label, rating->value, rating->max};
  } else if (const auto* color = value.get_if<Value::Color>()) {
    line.attach().color = wire::ColorDataDto{color->label, color->hex};
  } else if (const auto* activity = value.get_if<Value::Activity>()) {
    line.attach().activity = *activity;
  } else if (const auto* roll = value.get_if<Value::DiceRoll>()) {
    if (!line.attach().dice_roll) line.attach().dice_roll = dice_roll_record(*roll);
  } else if (const auto* flip = value.get_if<Value::CoinFlip>()) {
    if (!line.coin_flip) line.coin_flip = wire::CoinFlipDataDto{flip->heads};
  }
}

// The roll and flip recorded while the line ran, then the value's attachment.
template <class Line>
void attach_records(const LineRecord& record, const std::optional<Value>& value, Line& line) {
  if (record.roll) line.attach().dice_roll = dice_roll_record(*record.roll);
  if (record.coin) line.coin_flip = wire::CoinFlipDataDto{*record.coin};
  if (value) attach_to(*value, line);
}

}  // namespace

wire::LineResultDto line_result_to_dto(LineRecord&& record) {
  wire::LineResultDto line;
  line.line_index = record.line_index;
  line.raw = std::move(record.raw);
  line.result = std::move(record.result);
  line.numeric_value = record.numeric_value;
  line.detail = std::move(record.detail);
  line.is_comment = record.is_comment;
  line.is_blank = record.is_blank;
  line.is_error = record.is_error;
  line.error_message = std::move(record.error_message);
  line.highlights = highlight_spans(record.spans);
  attach_records(record, record.value, line);
  if (record.stream) line.attach().stream = std::move(*record.stream);
  if (record.piecewise) line.attach().piecewise = std::move(*record.piecewise);
  line.skip_in_totals = record.is_subtotal || record.is_grand_total;
  return line;
}

void write_line_result(wire::WireWriter& out, const LineRecord& record, std::string_view raw,
                       const std::optional<Value>& value) {
  LineResultWire line;
  line.line_index = record.line_index;
  line.raw = raw;
  line.result = record.result;
  line.numeric_value = record.numeric_value;
  line.detail = view_of(record.detail);
  line.is_comment = record.is_comment;
  line.is_blank = record.is_blank;
  line.is_error = record.is_error;
  line.error_message = view_of(record.error_message);
  line.highlights.spans = &record.spans;
  attach_records(record, value, line);
  line.stream = record.stream ? &*record.stream : nullptr;
  line.piecewise = record.piecewise ? &*record.piecewise : nullptr;
  line.skip_in_totals = record.is_subtotal || record.is_grand_total;
  wire::wire_write(out, line);
}

std::vector<wire::LineResultDto> line_results_to_dto(std::vector<LineRecord> records) {
  std::vector<wire::LineResultDto> lines;
  lines.reserve(records.size());
  for (LineRecord& record : records) lines.push_back(line_result_to_dto(std::move(record)));
  return lines;
}

std::vector<wire::HighlightSpanDto> highlight_spans(const LineSpans& spans) {
  const TokenSpan* end = sent_spans_end(spans);
  std::vector<wire::HighlightSpanDto> highlights;
  highlights.reserve(static_cast<size_t>(end - spans.begin()));
  for (const TokenSpan* span = spans.begin(); span != end; ++span) {
    highlights.push_back({span->start, span->end, std::string(token_category_word(span->tag))});
  }
  return highlights;
}

wire::DiceRollDataDto dice_roll_record(const RollState& roll) {
  return {roll.expression, roll.count, roll.sides,    roll.rolls, roll.kept,
          roll.dropped,    roll.total, roll.critical, roll.fumble};
}

void attach_value_records(const Value& value, wire::LineResultDto& line) {
  attach_to(value, line);
}

}  // namespace kiv
