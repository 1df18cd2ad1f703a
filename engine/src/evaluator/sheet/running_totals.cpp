#include "kiv/engine/evaluator/sheet/running_totals.h"
#include "kiv/engine/core/math/ball_arithmetic.h"

#include "kiv/engine/core/math/ball_folds.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Adds a line's value as a grand total's walk would: a number by its number view; a quantity ends
// the running sum's use (its conversions belong to the walk).
void add_running(RunningSum& running, const Value& value) {
  if (running.quantity) return;
  if (value.get_if<Value::Quantity>()) {
    running.quantity = true;
    return;
  }
  const std::optional<Value::Number> x = fold_number(value);
  if (!x) return;
  ++running.count;
  if (running.failed) return;
  const bool was_exact = running.exact.exact();
  if (auto exact = running.exact.add(fold_exact_argument(value)); !exact.ok()) {
    running.failed = exact.error();
    return;
  }
  // While the sum is exact no float sum is kept: it could overflow where the exact one does not.
  if (running.exact.exact()) return;
  // The exact sum so far, as a float that keeps it, past a double's bits too (2^53 + 1).
  if (was_exact) running.sum = number_ball_of_rational(running.exact.sum());
  Result<Value::Number> sum = numbers_add(running.sum, *x);
  if (sum.ok()) {
    running.sum = sum.value();
  } else {
    running.failed = sum.error();
  }
}

}  // namespace

void RunningTotals::catch_up(const EntriesAbove<LineEntry>& lines) {
  if (lines.size() < covered) *this = RunningTotals{};
  for (; covered < lines.size(); ++covered) {
    const LineEntry& entry = lines[covered];
    if (!entry.value) continue;
    if (entry.is_subtotal) {
      add_running(subtotals, *entry.value);
    } else if (!entry.is_grand_total) {
      add_running(others, *entry.value);
    }
  }
}

}  // namespace kiv
