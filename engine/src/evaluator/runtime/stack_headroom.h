#pragma once

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// True when the calling thread has little stack left. Evaluation recurses once per nested node
// (and through user functions), so a deep enough tree on a small stack would overflow it; the
// evaluator stops with an error instead.
bool stack_nearly_exhausted();

// "Expression is nested too deeply", as an evaluation error.
EvalError nested_too_deeply_to_evaluate();

}  // namespace kiv
