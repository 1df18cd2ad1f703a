/*
 * Evaluates a call by passing its arguments to resolve_call as expressions, not yet evaluated.
 */
#include "kiv/engine/evaluator/builtins/call_resolution.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"

namespace kiv {

EvalResult eval_call(const std::string& name, const std::vector<Expr>& args, Evaluator& ev) {
  return resolve_call(name, args, ev);
}

}  // namespace kiv
