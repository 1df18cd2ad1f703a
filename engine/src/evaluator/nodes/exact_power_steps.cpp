#include "kiv/engine/evaluator/nodes/exact_power_steps.h"

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/power_products.h"
#include "kiv/engine/evaluator/builtins/rational_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"

namespace kiv {

std::optional<Value> exact_power_step(const Expr::Binary& node, const Value& result, const Evaluator& ev) {
  if (node.op != BinaryOp::Pow && node.op != BinaryOp::Mul && node.op != BinaryOp::Div) return std::nullopt;
  const auto* x = result.get_if<Value::Number>();
  if (!x || !x->inexact() || x->is_wide() || !near_small_fraction(x->value())) return std::nullopt;
  std::optional<SymExpr> tree = constant_tree_of(*node.left, ev);
  if (!tree) return std::nullopt;
  std::optional<SymExpr> other = constant_tree_of(*node.right, ev);
  if (!other) return std::nullopt;
  const SymExpr step = SymExpr::binary(*arithmetic_node_kind(node.op), std::move(*tree), std::move(*other));
  // A step of rationals alone that gives a float (0x10 / 3) does so by its kinds' rule, not for want
  // of an exact form.
  if (rational_tree_value(step)) return std::nullopt;
  std::optional<mpq_class> q = rational_power_product(step);
  if (!q) return std::nullopt;
  return normalize_exact(SymExpr::rational(std::move(*q)));
}

}  // namespace kiv
