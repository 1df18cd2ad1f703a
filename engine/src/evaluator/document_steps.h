#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/document.h"
#include "kiv/engine/evaluator/evaluator.h"

// The steps of a sheet's evaluation that the full evaluation and the one resumed from a kept
// context share.

namespace kiv {

inline constexpr uint64_t kBytesPerLineEstimate = 128;

// Which of the four counters a line adds to, in the order of precedence.
enum class LineCount : uint8_t { Calculated, Comment, Blank, Error };

// A fresh context for the sheet of `scope_id`.
Evaluator document_context(const EngineConfig& settings, const UnitRegistry& units, std::string_view scope_id,
                           Clock clock, LocalZone zone);
// Binds the saved functions in order; one that does not work is left out.
void bind_saved_functions(const std::vector<CustomFunction>& saved_functions, Evaluator& ev);

LineCount line_count_of(const LineRecord& record);
void count_line(LineCount count, DocumentMetrics& metrics);
// The line as the lines below it see it.
// Adds what later lines read of a line (its text, a copy of its value, its error) to the context;
// false, and nothing added, when the evaluation is superseded while a large value is copied.
bool push_line_entry(Evaluator& ev, const LineRecord& record, std::string_view text, uint64_t line_number);
// The empty line the editor shows after a final line feed: counted, never evaluated.
LineRecord trailing_blank_record(uint64_t line_index);
// Every variable bound in the context with its display text, sorted by name byte-wise.
std::vector<DocumentVariable> sorted_variables(const Evaluator& ev);
uint64_t elapsed_micros(std::chrono::steady_clock::time_point start);

}  // namespace kiv
