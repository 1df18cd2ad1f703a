#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Each family below is named in the name table so that its calls are not "Unknown function", and
// answers one clear error until its body exists.

EvalResult pending_calculus(const BuiltinCall&) {
  return not_available_yet(seams::kCalculus);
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
