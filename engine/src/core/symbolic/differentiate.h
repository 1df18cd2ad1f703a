#pragma once

#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The derivative with respect to `var`, built node by node by the textbook rules and not simplified:
// it keeps its literal factors 0 and 1 for `simplify_expr` to remove. The input is only read.
// Every rule copies operands, so a derivative can be far larger than its input; one whose size
// would pass a fixed bound is refused with "Expression too large to differentiate" before it is built.
Result<SymExpr> differentiate(const SymExpr& expr, std::string_view var);

}  // namespace kiv
