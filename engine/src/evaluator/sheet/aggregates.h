#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Sums, averages, extremes, medians and counts over the lines above (the block up to the nearest
// blank line, heading or subtotal; or the last `count` values), and the grand total of a sheet.
// A Number, or a Quantity when quantities took part. Changes nothing.
EvalResult aggregate_totals(const Evaluator& ev, AggregateKind kind, std::optional<uint64_t> count);

// The lines above with values an aggregate reads (the block, the last `count` values, or the
// subtotals or lines of a grand total); none where they are more than `most`.
std::optional<std::vector<const LineEntry*>> aggregated_lines(const Evaluator& ev, AggregateKind kind,
                                                              std::optional<uint64_t> count, size_t most);

// The value of the nearest line above that has one.
EvalResult previous_line_value(const Evaluator& ev);
// The entry of that line, where it stands; none when no line above has a value.
const LineEntry* previous_line_entry(const Evaluator& ev);

}  // namespace kiv
