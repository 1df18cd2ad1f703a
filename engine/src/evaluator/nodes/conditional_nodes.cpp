#include "kiv/engine/evaluator/nodes/eval_nodes.h"

namespace kiv {
namespace {

// The truth of a condition, or its error.
Result<bool> holds(const Expr& condition, Evaluator& ev) {
  KIV_TRY(Value value, eval_expr(condition, ev));
  return value_truthy(value);
}

}  // namespace

EvalResult eval_conditional(const Expr::Conditional& node, Evaluator& ev) {
  KIV_TRY(bool chosen, holds(child_of(node.condition), ev));
  return eval_expr(child_of(chosen ? node.value : node.alternative), ev);
}

EvalResult eval_piecewise(const Expr::Piecewise& node, Evaluator& ev) {
  for (const PiecewiseBranch& branch : node.branches) {
    KIV_TRY(bool chosen, holds(child_of(branch.condition), ev));
    if (chosen) return eval_expr(child_of(branch.value), ev);
  }
  if (node.otherwise) return eval_expr(*node.otherwise, ev);
  return Value(Value::Empty{});
}

// One line of a multi-line definition. The first arm that holds binds the open definition's name;
// later arms still show their own value but leave the name alone.
EvalResult eval_piecewise_arm(const Expr::PiecewiseArm& node, Evaluator& ev) {
  if (node.condition) {
    KIV_TRY(bool chosen, holds(*node.condition, ev));
    if (!chosen) return Value(Value::Empty{});
  }
  KIV_TRY(Value value, eval_expr(child_of(node.value), ev));
  if (!ev.piecewise_matched) {
    if (ev.piecewise_name) scope_set(ev, *ev.piecewise_name, value);
    ev.piecewise_matched = true;
  }
  return value;
}

}  // namespace kiv
