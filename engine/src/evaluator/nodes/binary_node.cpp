#include "kiv/engine/evaluator/nodes/eval_nodes.h"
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
  return apply_binary_op(std::move(*left), node.op, std::move(*right), ev);
}

}  // namespace kiv
