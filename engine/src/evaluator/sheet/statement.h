#pragma once

#include <string_view>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/line_record.h"
#include "kiv/engine/model/stream.h"

namespace kiv {

// A line's record before its statement's outcome is filled in: its text, spans, index and total flags.
LineRecord base_record(std::string_view raw, uint64_t line_index, LineSpans spans, bool is_subtotal,
                       bool is_grand_total);

// Evaluates a line's parsed statement and builds its record; the line's dice and coin results go
// to the roll cache so that the next evaluation of the same text replays them.
LineRecord evaluate_statement(const Expr& statement, std::string_view raw, uint64_t line_index,
                              LineSpans spans, bool is_subtotal, bool is_grand_total, Evaluator& ev);

// Length, extremes, first and last texts, unit and a 16-point sketch of a stream.
wire::StreamSummaryDto stream_summary(const Stream& stream, const EngineConfig& settings);

// The unit a line shows beside its result: a quantity's unit, "%" for a percentage, the unit of a
// numeric stream.
std::optional<std::string> value_unit(const Value& value);

}  // namespace kiv
