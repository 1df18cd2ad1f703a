#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Each family below is named in the name table so that its calls are not "Unknown function", and
// answers one clear error until its body exists.

EvalResult pending_base_conversion(const BuiltinCall&) { return not_available_yet("base conversion"); }
EvalResult pending_bitwise(const BuiltinCall&) { return not_available_yet("bitwise functions"); }
EvalResult pending_symbolic_algebra(const BuiltinCall&) { return not_available_yet("symbolic algebra"); }
EvalResult pending_calculus(const BuiltinCall&) { return not_available_yet("calculus"); }
EvalResult pending_matrices(const BuiltinCall&) { return not_available_yet("matrices"); }
EvalResult pending_fitting(const BuiltinCall&) { return not_available_yet("fitting"); }
EvalResult pending_random_values(const BuiltinCall&) { return not_available_yet("random values"); }
EvalResult pending_dice(const BuiltinCall&) { return not_available_yet("dice"); }
EvalResult pending_interactive_values(const BuiltinCall&) { return not_available_yet("interactive values"); }

}  // namespace kiv
