#include "kiv/engine/evaluator/nodes/amount_tree.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree_walk.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/model/float_ball_tree.h"

namespace kiv {
namespace {

// A part of the line: an amount in `unit`, or a plain number where `unit` is empty.
using AmountPart = std::optional<AmountTree>;

// Past this depth a line is left to its floats: the walk below recurses.
constexpr int kDeepestAmountTree = 200;

AmountPart plain_part(std::optional<SymExpr> tree) {
  if (!tree) return std::nullopt;
  return AmountTree{std::move(*tree), {}};
}

// An amount as the tree its number keeps, or the number itself where it is exact.
AmountPart quantity_amount(const Value::Quantity& q) {
  if (const SymExpr* kept = float_ball_tree(q.amount)) return AmountTree{*kept, q.unit};
  std::optional<SymExpr> exact = exact_float_tree(q.amount);
  if (!exact) return std::nullopt;
  return AmountTree{std::move(*exact), q.unit};
}

// An amount a literal, a name or a line above holds. Anything else is a plain number's tree, or
// none.
AmountPart held_amount(const Value* value, const Expr& expr, const Evaluator& ev) {
  const auto* q = value ? value->get_if<Value::Quantity>() : nullptr;
  return q ? quantity_amount(*q) : plain_part(constant_tree_of(expr, ev));
}

AmountPart amount_part(const Expr& expr, const Evaluator& ev, bool aggregates, int depth);

// An amount taken into another unit by the units' exact ratio, labelled `label` (the unit itself
// where none is given); none where the units convert otherwise or not at all.
AmountPart in_unit(AmountTree amount, const std::string& unit, const Evaluator& ev, std::string label = {}) {
  if (amount.unit == unit) return AmountTree{std::move(amount.amount), label.empty() ? unit : label};
  const std::optional<mpq_class> ratio = scope_exact_ratio(ev, amount.unit, unit);
  if (!ratio) return std::nullopt;
  return AmountTree{SymExpr::binary(SymKind::Mul, std::move(amount.amount), SymExpr::rational(*ratio)),
                    label.empty() ? unit : std::move(label)};
}

const Value* entry_value(const LineEntry* entry) {
  return entry ? &*entry->value : nullptr;
}

// The unit of a literal amount; null for another node.
const std::string* literal_unit(const Expr& expr) {
  const auto* literal = expr.get_if<Expr::Literal>();
  const auto* q = literal ? literal->value.get_if<Value::Quantity>() : nullptr;
  return q ? &q->unit : nullptr;
}

// Amounts of one unit add and subtract; a plain number scales an amount, and divides it from the
// right. Plain numbers with each other are a constant tree.
AmountPart binary_amount(const Expr::Binary& b, const Expr& expr, const Evaluator& ev, bool aggregates,
                         int depth) {
  const std::optional<SymKind> node_kind = arithmetic_node_kind(b.op);
  if (!node_kind || *node_kind == SymKind::Pow) return plain_part(constant_tree_of(expr, ev));
  const SymKind kind = *node_kind;
  // Amounts written in two units that convert by no exact ratio (currencies) are told before any
  // tree is made.
  const std::string* left_unit = literal_unit(*b.left);
  const std::string* right_unit = literal_unit(*b.right);
  if (left_unit && right_unit && *left_unit != *right_unit && !scope_exact_ratio(ev, *right_unit, *left_unit))
    return std::nullopt;
  AmountPart left = amount_part(*b.left, ev, aggregates, depth);
  if (!left) return std::nullopt;
  AmountPart right = amount_part(*b.right, ev, aggregates, depth);
  if (!right) return std::nullopt;
  const bool left_plain = left->unit.empty();
  const bool right_plain = right->unit.empty();
  std::string unit;
  if (kind == SymKind::Add || kind == SymKind::Sub) {
    // The right amount is taken into the left's unit, as the sum takes it.
    if (left->unit != right->unit && !(right = in_unit(std::move(*right), left->unit, ev)))
      return std::nullopt;
    unit = left->unit;
  } else if (kind == SymKind::Mul) {
    if (!left_plain && !right_plain) return std::nullopt;
    unit = left_plain ? right->unit : left->unit;
  } else {
    if (!right_plain) return std::nullopt;
    unit = left->unit;
  }
  return AmountTree{SymExpr::binary(kind, std::move(left->amount), std::move(right->amount)),
                    std::move(unit)};
}

// A sum, total or mean of lines above among which an amount stands: each amount taken into the
// unit of the first the aggregate meets, as it takes them, a plain number counted in that unit and
// a percentage left out. None where a line keeps no constant.
AmountPart aggregate_amount(AggregateKind kind, std::optional<uint64_t> count, const Evaluator& ev) {
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  if (!summed || ev.call_frame) return std::nullopt;
  const std::optional<std::vector<const LineEntry*>> lines =
      aggregated_lines(ev, kind, count, tree_walk::kMostAggregatedLines);
  if (!lines || !tree_walk::sum_loses_digits(*lines, ev)) return std::nullopt;
  const auto first = std::find_if(lines->begin(), lines->end(),
                                  [](const LineEntry* line) { return line->value->is<Value::Quantity>(); });
  if (first == lines->end()) return std::nullopt;
  const std::string unit = (*first)->value->as<Value::Quantity>().unit;
  size_t visits_left = tree_walk::kMostTreeVisits;
  const tree_walk::TreeWalk walk{ev, &visits_left, nullptr, ev.call_frame};
  std::optional<SymExpr> total;
  size_t counted = 0;
  for (const LineEntry* line : *lines) {
    if (line->value->is<Value::Percentage>()) continue;
    const auto* q = line->value->get_if<Value::Quantity>();
    AmountPart term = q ? quantity_amount(*q) : plain_part(tree_walk::line_value_tree(*line, walk));
    if (term && !term->unit.empty()) term = in_unit(std::move(*term), unit, ev);
    if (!term) return std::nullopt;
    total = total ? SymExpr::binary(SymKind::Add, std::move(*total), std::move(term->amount))
                  : std::move(term->amount);
    ++counted;
  }
  if (kind == AggregateKind::Average)
    total = SymExpr::binary(SymKind::Div, std::move(*total), SymExpr::rational(mpq_class(counted)));
  return AmountTree{std::move(*total), unit};
}

// A conversion of an amount into a unit of the table by the units' exact ratio ("… km in m"); a
// plain number is labelled with the unit, as the conversion labels it, but for an angle, which
// converts from the angle setting.
AmountPart converted_amount(const Expr::ConvertFormat& convert, const Evaluator& ev, bool aggregates,
                            int depth) {
  const UnitDef* target = find_unit(ev.unit_registry(), convert.target);
  if (!target) return std::nullopt;
  AmountPart part = amount_part(*convert.operand, ev, aggregates, depth);
  if (!part) return std::nullopt;
  if (part->unit.empty()) {
    if (target->category == UnitCategory::Angle) return std::nullopt;
    return AmountTree{std::move(part->amount), target->symbol};
  }
  return in_unit(std::move(*part), convert.target, ev, target->symbol);
}

AmountPart amount_part(const Expr& expr, const Evaluator& ev, bool aggregates, int depth) {
  if (++depth > kDeepestAmountTree) return std::nullopt;
  if (const auto* convert = expr.get_if<Expr::ConvertFormat>())
    return converted_amount(*convert, ev, aggregates, depth);
  if (const auto* literal = expr.get_if<Expr::Literal>()) {
    return held_amount(&literal->value, expr, ev);
  }
  if (const auto* name = expr.get_if<Expr::Identifier>()) {
    const Value* bound = scope_get(ev, name->name);
    const std::optional<AggregateKind> aggregate =
        bound ? std::nullopt : tree_walk::aggregate_word(name->name);
    if (aggregate) return aggregates ? aggregate_amount(*aggregate, std::nullopt, ev) : std::nullopt;
    return held_amount(bound, expr, ev);
  }
  if (const auto* aggregate = expr.get_if<Expr::Aggregate>())
    return aggregates ? aggregate_amount(aggregate->kind, aggregate->count, ev) : std::nullopt;
  if (const auto* ref = expr.get_if<Expr::LineRef>())
    return held_amount(entry_value(line_ref_entry(*ref, ev)), expr, ev);
  if (expr.is<Expr::Prev>()) return held_amount(entry_value(previous_line_entry(ev)), expr, ev);
  if (const auto* b = expr.get_if<Expr::Binary>()) return binary_amount(*b, expr, ev, aggregates, depth);
  if (const auto* u = expr.get_if<Expr::Unary>()) {
    if (u->op != UnaryOp::Neg && u->op != UnaryOp::Plus) return std::nullopt;
    AmountPart x = amount_part(*u->operand, ev, aggregates, depth);
    if (!x || u->op == UnaryOp::Plus) return x;
    return AmountTree{SymExpr::unary(SymKind::Neg, std::move(x->amount)), std::move(x->unit)};
  }
  return plain_part(constant_tree_of(expr, ev));
}

// Whether the walk may find an amount in the line: a line of another kind (a total, a conversion, a
// call) makes none it knows, and is looked at no further.
bool may_write_amount(const Expr& expr) {
  return expr.is<Expr::Binary>() || expr.is<Expr::Literal>() || expr.is<Expr::Identifier>() ||
         expr.is<Expr::Unary>() || expr.is<Expr::LineRef>() || expr.is<Expr::Prev>() ||
         expr.is<Expr::ConvertFormat>() || expr.is<Expr::Aggregate>();
}

}  // namespace

std::optional<AmountTree> amount_tree_of(const Value::Quantity& value, const Expr& expr, const Evaluator& ev,
                                         bool aggregates) {
  if (!may_write_amount(expr)) return std::nullopt;
  AmountPart part = amount_part(expr, ev, aggregates, 0);
  if (!part || part->unit != value.unit || !tree_meets_float(part->amount, value.amount)) return std::nullopt;
  return part;
}

const SymExpr* keep_amount_tree(Value& value, const Expr& expr, const Evaluator& ev, bool aggregates) {
  auto* q = value.get_if<Value::Quantity>();
  if (!q || !may_write_amount(expr) || !q->amount.inexact() || q->amount.is_wide() ||
      !std::isfinite(q->amount.value()))
    return nullptr;
  if (const SymExpr* kept = float_ball_tree(q->amount)) return kept;
  std::optional<AmountTree> tree = amount_tree_of(*q, expr, ev, aggregates);
  if (!tree) return nullptr;
  keep_tree(q->amount, std::move(tree->amount));
  return float_ball_tree(q->amount);
}

}  // namespace kiv
