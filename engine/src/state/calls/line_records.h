#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/evaluator/sheet/line_record.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The fields of a line result that come from the line's tokens and result value.

// One span per token, in token order, with the token's positions unchanged and its kind's
// category word; the end-of-line token gives the "eof" span. No token, no span.
std::vector<wire::HighlightSpanDto> highlight_spans(const LineSpans& spans);

wire::DiceRollDataDto dice_roll_record(const RollState& roll);

// Fills the one attachment the value's kind selects: plot, plot3d, slider, stepper, toggle, choice,
// rating, color or activity. A dice-roll or coin-flip value fills dice_roll or coin_flip only when
// the line has not already got one of its own (the roll or flip recorded while it was evaluated).
// Every other kind attaches nothing.
void attach_value_records(const Value& value, wire::LineResultDto& line);

// One line record as the record that crosses to the application; its texts, stream summary and
// piecewise status are moved out.
wire::LineResultDto line_result_to_dto(LineRecord&& record);

// The evaluator's line records as the records that cross to the application, one per record, in
// order. The texts, the stream summary and the piecewise status are moved out of the records.
std::vector<wire::LineResultDto> line_results_to_dto(std::vector<LineRecord> records);

// Writes the line result that line_result_to_dto(record) makes, with `raw` as its text and `value`
// as its value, straight from the record: the bytes are the same, and the texts, spans, stream
// summary and piecewise status go to the buffer without an intermediate copy.
void write_line_result(wire::WireWriter& out, const LineRecord& record, std::string_view raw,
                       const std::optional<Value>& value);

}  // namespace kiv
