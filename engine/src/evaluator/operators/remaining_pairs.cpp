// The last stage: two plain numbers, quantities, two percentages and matrices.

#include "kiv/engine/evaluator/operators/comparisons.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/percentages.h"

namespace kiv {
namespace {

StageOutcome two_numbers(BinaryOperands& ops) {
  const Value::Number& x = ops.left.as<Value::Number>();
  const Value::Number& y = ops.right.as<Value::Number>();
  if (is_arithmetic(ops.op)) return float_arithmetic(ops.op, x, y);
  if (is_comparison(ops.op)) {
    const std::optional<bool> truth = sure_compare_numbers(ops.op, x, y);
    if (!truth) return undecided_order_error();
    return Value::boolean(*truth);
  }
  if (ops.op == BinaryOp::Range) return number_range(x.value(), y.value(), std::nullopt);
  return StageOutcome::declined();
}

}  // namespace

StageOutcome remaining_pairs_stage(BinaryOperands& ops, const Evaluator& ev) {
  if (ops.left.is<Value::Number>() && ops.right.is<Value::Number>()) return two_numbers(ops);
  // A matrix beside an amount is the matrices' to refuse, in either order ("[1, 2] km").
  if (ops.left.is<Value::Matrix>() || ops.right.is<Value::Matrix>()) return matrix_pairs(ops);
  if (ops.left.is<Value::Quantity>() || ops.right.is<Value::Quantity>()) return quantity_pairs(ops, ev);
  if (ops.left.is<Value::Percentage>() && ops.right.is<Value::Percentage>()) return two_percentages(ops);
  return StageOutcome::declined();
}

}  // namespace kiv
