/*
 * Settles an order comparison without the sides' doubles: both operands become trees, one
 * subtraction joins them, and its sign alone decides the operator.
 */
#include "kiv/engine/evaluator/nodes/constant_order.h"

#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/operators/comparisons.h"

namespace kiv {

std::optional<bool> order_by_constant_trees(const Expr::Binary& node, const Evaluator& ev) {
  std::optional<SymExpr> left = constant_tree_of(*node.left, ev);
  if (!left) return std::nullopt;
  std::optional<SymExpr> right = constant_tree_of(*node.right, ev);
  if (!right) return std::nullopt;
  const std::optional<int> sign =
      sym_ball_sign(SymExpr::binary(SymKind::Sub, std::move(*left), std::move(*right)));
  // A sign that could not be settled gives none rather than false, so a caller can tell undecided
  // from untrue.
  if (!sign) return std::nullopt;
  return compare_ordering(node.op, *sign);
}

}  // namespace kiv
