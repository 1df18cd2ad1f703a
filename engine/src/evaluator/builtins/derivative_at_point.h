#pragma once

#include <string_view>

#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// diff(expr, var, at): the value of an already differentiated expression at the point the third
// argument gives. The point is evaluated on the caller's context; without a numeric view it fails
// with "diff evaluation point must be a number". A value that comes out NaN or infinite fails like
// the guarded arithmetic instead of showing as a number.
EvalResult derivative_value_at(const BuiltinCall& call, const SymExpr& derivative, std::string_view var);

}  // namespace kiv
