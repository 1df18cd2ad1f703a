#include "kiv/engine/evaluator/nodes/constant_order.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/nodes/exact_power_steps.h"
#include "kiv/engine/evaluator/operators/comparisons.h"
#include "kiv/engine/evaluator/operators/operators.h"

namespace kiv {

// Both operands are always evaluated, left first, even for the logical words. Each operand is
// handed on from its result where it lies, without a move into a local of its own.
EvalResult eval_binary(const Expr::Binary& node, Evaluator& ev) {
  EvalResult left = eval_expr(child_of(node.left), ev);
  if (!left.ok()) return left;
  EvalResult right = [&] {
    SubtractedTerm sign(ev, node.op == BinaryOp::Sub);
    return eval_expr(child_of(node.right), ev);
  }();
  if (!right.ok()) return right;
  EvalResult result = apply_binary_op(std::move(*left), node.op, std::move(*right), ev);
  // Values too close for their balls to order are compared again from their trees, at more bits.
  if (!result.ok() && is_undecided_order(result.error())) {
    if (const std::optional<bool> truth = order_by_constant_trees(node, ev)) return Value::boolean(*truth);
  }
  // Powers of rationals a double cannot tell from a rational are settled by their trees (2^0.5 · 2^0.5).
  if (result.ok()) {
    if (std::optional<Value> exact = exact_power_step(node, *result, ev)) return std::move(*exact);
  }
  return result;
}

}  // namespace kiv
