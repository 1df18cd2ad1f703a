#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/derivative_at_point.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Each family below is named in the name table so that its calls are not "Unknown function", and
// answers one clear error until its body exists.

EvalResult pending_symbolic_algebra(const BuiltinCall&) {
  return not_available_yet(seams::kSymbolicAlgebra);
}
// diff and derivative evaluate at a point already; their symbolic forms are still to come.
EvalResult pending_symbolic_diff(const BuiltinCall& call) {
  if (call.count() == 3) return diff_at_point(call);
  return not_available_yet(seams::kSymbolicAlgebra);
}
EvalResult pending_random_values(const BuiltinCall&) {
  return not_available_yet(seams::kRandomValues);
}
EvalResult pending_dice(const BuiltinCall&) {
  return not_available_yet(seams::kDice);
}
EvalResult pending_interactive_values(const BuiltinCall&) {
  return not_available_yet(seams::kInteractiveValues);
}

}  // namespace kiv
