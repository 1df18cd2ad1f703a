#include "kiv/engine/evaluator/eval_nodes.h"
#include "kiv/engine/evaluator/operators/operators.h"

namespace kiv {

// Both operands are always evaluated, left first, even for the logical words.
EvalResult eval_binary(const Expr::Binary& node, Evaluator& ev) {
  KIV_TRY(Value left, eval_expr(child_of(node.left), ev));
  KIV_TRY(Value right, eval_expr(child_of(node.right), ev));
  return apply_binary_op(std::move(left), node.op, std::move(right), ev);
}

}  // namespace kiv
