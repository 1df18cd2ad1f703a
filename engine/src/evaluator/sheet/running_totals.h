#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/evaluator/sheet/entries_above.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

struct LineEntry;

// The sum of one kind of lines above, added up in document order as the lines go by.
struct RunningSum {
  Value::Number sum{0};             // the float sum, with all its floats keep, once a value was not exact
  ExactSum exact;                   // the same sum kept exact while every value added was exact
  size_t count = 0;                 // the values added
  bool quantity = false;            // a quantity took part: its unit is fixed and converted by a walk instead
  std::optional<EvalError> failed;  // the first addition that failed; later ones do not count
};

// What a grand total of the lines above adds up, kept as the lines are evaluated so that each grand
// total costs the lines since the one before rather than the whole sheet above it.
struct RunningTotals {
  size_t covered = 0;  // the line entries added so far
  RunningSum subtotals;
  RunningSum others;  // the lines that are neither subtotal nor grand-total lines

  // Adds the entries from `covered` on; starts again when the entries are fewer than it covered.
  void catch_up(const EntriesAbove<LineEntry>& lines);
};

}  // namespace kiv
