#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree_walk.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

// Sums and means of constants as constant trees: of a call's arguments, or of the lines above
// whose values keep their constants, so that a total of a cancelling block is computed again at
// more bits.

namespace kiv::tree_walk {
namespace {

Tree with_term(Tree total, SymExpr term) {
  return total ? node(SymKind::Add, std::move(*total), std::move(term)) : std::move(term);
}

Tree mean_of(SymExpr total, size_t count) {
  return node(SymKind::Div, std::move(total), SymExpr::rational(mpq_class(count)));
}

}  // namespace

bool sum_loses_digits(const std::vector<const LineEntry*>& lines, const Evaluator& ev) {
  // A sum whose largest term passes it by this many bits has cancelled them; a value as unsure as
  // this has lost some of a double's digits.
  constexpr int kCancelledBits = 20;
  constexpr int kUnsureBits = 40;
  double largest = 0;
  double sum = 0;
  std::string_view unit;
  double factor = 1;
  for (const LineEntry* line : lines) {
    const Value* value = &*line->value;
    const auto* q = value->get_if<Value::Quantity>();
    const Value::Number* x = q ? &q->amount : value->get_if<Value::Number>();
    if (x && (x->is_wide() || x->radius() > std::ldexp(std::fabs(x->value()), -kUnsureBits))) return true;
    std::optional<double> d = value_as_f64(*value);
    if (!d || !std::isfinite(*d)) return true;
    // Amounts of one dimension compare in its base unit.
    if (q && q->unit != unit) {
      unit = q->unit;
      const UnitDef* found = find_unit(ev.unit_registry(), unit);
      factor = found ? found->factor : 1;
    }
    if (q) *d *= factor;
    largest = std::max(largest, std::fabs(*d));
    sum += *d;
  }
  return largest > std::ldexp(std::fabs(sum), kCancelledBits);
}

Tree line_value_tree(const LineEntry& entry, const TreeWalk& w) {
  if (Tree tree = entry_tree(&entry, w, 0)) return tree;
  const auto* x = entry.value->get_if<Value::Number>();
  return x ? exact_float_tree(*x) : std::nullopt;
}

// A line above that is read again reads other lines; a function body, the caller's.
Tree lines_aggregate_tree(AggregateKind kind, std::optional<uint64_t> count, const TreeWalk& w) {
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  if (!summed || w.line_above || w.params || w.ev.call_frame) return std::nullopt;
  const std::optional<std::vector<const LineEntry*>> lines =
      aggregated_lines(w.ev, kind, count, std::min(kMostAggregatedLines, *w.visits_left));
  if (!lines || lines->empty() || !sum_loses_digits(*lines, w.ev)) return std::nullopt;
  *w.visits_left -= lines->size();
  Tree total;
  for (const LineEntry* line : *lines) {
    Tree term = line_value_tree(*line, w);
    if (!term) return std::nullopt;
    total = with_term(std::move(total), std::move(*term));
  }
  if (kind != AggregateKind::Average) return total;
  return mean_of(std::move(*total), lines->size());
}

std::optional<AggregateKind> aggregate_word(std::string_view name) {
  const std::string lower = unicode_lower(name);
  const uint8_t kind = aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(lower)));
  if (kind == kNoAggregateKind) return std::nullopt;
  return static_cast<AggregateKind>(kind);
}

Tree arguments_aggregate_tree(const Expr::Call& call, const TreeWalk& w, int depth) {
  const bool mean = call.name == "avg" || call.name == "average";
  if ((!mean && call.name != "sum" && call.name != "total") || call.args.size() > kMostAggregatedLines)
    return std::nullopt;
  Tree total;
  for (const Expr& arg : call.args) {
    Tree term = tree_of(arg, w, depth);
    if (!term) return std::nullopt;
    total = with_term(std::move(total), std::move(*term));
  }
  if (!total || !mean) return total;
  return mean_of(std::move(*total), call.args.size());
}

}  // namespace kiv::tree_walk
