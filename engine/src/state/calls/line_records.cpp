#include "kiv/engine/state/calls/line_records.h"

#include <string>
#include <utility>

namespace kiv {
namespace {

template <class Control>
wire::SliderDataDto control_record(const Control& control) {
  return {control.label, control.min, control.max, control.step, control.value};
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
  line.highlights = highlight_spans(record.tokens.list());
  // The roll and flip recorded while the line ran come first; the value's own are the fallback.
  if (record.roll) line.dice_roll = dice_roll_record(*record.roll);
  if (record.coin) line.coin_flip = wire::CoinFlipDataDto{*record.coin};
  if (record.value) attach_value_records(*record.value, line);
  line.stream = std::move(record.stream);
  line.piecewise = std::move(record.piecewise);
  line.skip_in_totals = record.is_subtotal || record.is_grand_total;
  return line;
}

std::vector<wire::LineResultDto> line_results_to_dto(std::vector<LineRecord> records) {
  std::vector<wire::LineResultDto> lines;
  lines.reserve(records.size());
  for (LineRecord& record : records) lines.push_back(line_result_to_dto(std::move(record)));
  return lines;
}

std::vector<wire::HighlightSpanDto> highlight_spans(const std::vector<Token>& tokens) {
  std::vector<wire::HighlightSpanDto> spans;
  spans.reserve(tokens.size());
  for (const Token& token : tokens) {
    spans.push_back({token.start, token.end, std::string(token_category_word(token.kind))});
  }
  return spans;
}

wire::DiceRollDataDto dice_roll_record(const RollState& roll) {
  return {roll.expression, roll.count, roll.sides,    roll.rolls, roll.kept,
          roll.dropped,    roll.total, roll.critical, roll.fumble};
}

void attach_value_records(const Value& value, wire::LineResultDto& line) {
  if (const auto* plot = value.get_if<Value::Plot>()) {
    line.plot = *plot;
  } else if (const auto* plot3d = value.get_if<Value::Plot3d>()) {
    line.plot3d = *plot3d;
  } else if (const auto* slider = value.get_if<Value::Slider>()) {
    line.slider = control_record(*slider);
  } else if (const auto* stepper = value.get_if<Value::Stepper>()) {
    line.stepper = control_record(*stepper);
  } else if (const auto* toggle = value.get_if<Value::Toggle>()) {
    line.toggle = wire::ToggleDataDto{toggle->label, toggle->value, toggle->caption};
  } else if (const auto* choice = value.get_if<Value::Choice>()) {
    line.choice = wire::ChoiceDataDto{choice->label, choice->options, choice->selected};
  } else if (const auto* rating = value.get_if<Value::Rating>()) {
    line.rating = wire::RatingDataDto{rating->label, rating->value, rating->max};
  } else if (const auto* color = value.get_if<Value::Color>()) {
    line.color = wire::ColorDataDto{color->label, color->hex};
  } else if (const auto* activity = value.get_if<Value::Activity>()) {
    line.activity = *activity;
  } else if (const auto* roll = value.get_if<Value::DiceRoll>()) {
    if (!line.dice_roll) line.dice_roll = dice_roll_record(*roll);
  } else if (const auto* flip = value.get_if<Value::CoinFlip>()) {
    if (!line.coin_flip) line.coin_flip = wire::CoinFlipDataDto{flip->heads};
  }
}

}  // namespace kiv
