// Integers written in a base compute as plain integers and keep their written form when the result
// is still an integer; a number in scientific form computes as a plain number.

#include <optional>

#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/operators.h"

namespace kiv {
namespace {

Value as_integer(const Value& based) {
  return Value::integer(based.as<Value::BasedInteger>().value);
}

// The operation on plain integers; an integer result takes the form, when there is one.
EvalResult computed_in_form(Value left, BinaryOp op, Value right, std::optional<IntegerForm> form,
                            const Evaluator& ev) {
  EvalResult result = apply_binary_op(std::move(left), op, std::move(right), ev);
  auto* integer = result.ok() ? result->get_if<Value::BigInteger>() : nullptr;
  if (!integer || !form) return result;
  return Value(Value::BasedInteger{integer->value(), *form});
}

}  // namespace

StageOutcome based_integer_stage(BinaryOperands& ops, const Evaluator& ev) {
  const auto* left = ops.left.get_if<Value::BasedInteger>();
  const auto* right = ops.right.get_if<Value::BasedInteger>();
  if (left && right) {
    // Two forms that differ give a plain integer.
    const auto form = left->form == right->form ? std::optional(left->form) : std::nullopt;
    return computed_in_form(as_integer(ops.left), ops.op, as_integer(ops.right), form, ev);
  }
  if (const auto* scientific = ops.right.get_if<Value::Scientific>()) {
    ops.right = Value::number(scientific->value);
    return StageOutcome::restart();
  }
  if (left) return computed_in_form(as_integer(ops.left), ops.op, std::move(ops.right), left->form, ev);
  if (right) return computed_in_form(std::move(ops.left), ops.op, as_integer(ops.right), right->form, ev);
  return StageOutcome::declined();
}

}  // namespace kiv
