#pragma once

#include <optional>

#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The exact answer of sqrt, sin, cos or tan (`function` is the node kind), found by the symbolic
// simplifier: sqrt(8) is 2√2 and sin(0) is 0. Only exact integers (in any base) and rationals,
// symbolic and complex values and whole Numbers are tried; a Number with a fraction is already
// inexact and is left to the numeric path. For the trigonometric functions a result that is still the same
// function is no answer, and the numeric path reads the angle instead.
std::optional<SymExpr> exact_attempt(const Value& x, SymKind function);

}  // namespace kiv
