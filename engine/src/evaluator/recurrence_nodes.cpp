/*
 * Evaluates recurrence nodes: a recurrence itself only reports that it is not available yet, while
 * a prior node reads the evaluator's prior value, whole or one field of it. The outcome holds
 * either a finished result or a pointer to the node's fallback expression, returned unevaluated.
 */
#include "kiv/engine/evaluator/eval_nodes.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {

const Expr& child_of(const Box<Expr>& box) {
  if (!box) throw EnginePanic("a node is missing a child");
  return *box;
}

EvalResult eval_recurrence(const Expr::Recurrence&, Evaluator&) {
  return not_available_yet(seams::kRecurrences);
}

PriorOutcome eval_prior(const Expr::Prior& node, const Evaluator& ev) {
  auto fail = [](std::string message) {
    return PriorOutcome{EvalResult(EvalError::message(std::move(message))), nullptr};
  };
  if (!ev.prior) {
    if (node.fallback) return PriorOutcome{std::nullopt, node.fallback.get()};
    return fail("'prior' keyword can only be used inside a recurrence step ('then ... over/until')");
  }
  if (!node.field) return PriorOutcome{EvalResult(*ev.prior), nullptr};
  const auto* record = ev.prior->get_if<Value::Record>();
  // A fallback covers a missing prior or a missing field only; a prior of another kind fails even
  // when a fallback is given.
  if (!record) return fail("Cannot access field '" + *node.field + "' on non-record prior");
  if (const Value* field = record->find(*node.field)) return PriorOutcome{EvalResult(*field), nullptr};
  if (node.fallback) return PriorOutcome{std::nullopt, node.fallback.get()};
  return fail("Field '" + *node.field + "' not found in prior record");
}

}  // namespace kiv
