#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Each family below is named in the name table so that its calls are not "Unknown function", and
// answers one clear error until its body exists.

EvalResult pending_calculus(const BuiltinCall&) {
  return not_available_yet(seams::kCalculus);
}

}  // namespace kiv
