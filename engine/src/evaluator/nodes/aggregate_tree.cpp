#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

Tree line_value_tree(const Value& v) {
  if (Tree kept = bound_tree(v)) return kept;
  const auto* x = v.get_if<Value::Number>();
  return x ? exact_float_tree(*x) : std::nullopt;
}

// A line above that is read again reads other lines; a function body, the caller's.
Tree lines_aggregate_tree(AggregateKind kind, std::optional<uint64_t> count, const TreeWalk& w) {
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  if (!summed || w.line_above || w.params || w.ev.call_frame) return std::nullopt;
  const std::optional<std::vector<const Value*>> values =
      aggregated_line_values(w.ev, kind, count, std::min(kMostAggregatedLines, *w.visits_left));
  if (!values || values->empty()) return std::nullopt;
  *w.visits_left -= values->size();
  Tree total;
  for (const Value* value : *values) {
    Tree term = line_value_tree(*value);
    if (!term) return std::nullopt;
    total = with_term(std::move(total), std::move(*term));
  }
  if (kind != AggregateKind::Average) return total;
  return mean_of(std::move(*total), values->size());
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
