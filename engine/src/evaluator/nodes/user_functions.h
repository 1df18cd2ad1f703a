#pragma once

#include <string>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// Calls a user function: checks the argument count and the call depth, reads the body where it is
// called (body_at_call), evaluates the arguments on the caller's context, binds the parameters for the
// duration of the body (dynamic binding) and puts the caller's bindings back whatever the outcome.
EvalResult call_user_function(const UserFunction& function, const std::string& name,
                              const std::vector<Expr>& args, Evaluator& ev);

// "Function '{}' expects {} argument(s), got {}" when the counts differ.
std::optional<EvalError> arity_error(const std::string& name, size_t given, size_t expected);

}  // namespace kiv
