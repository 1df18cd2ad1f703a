#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The short decimal a root found in doubles stands for, where the expression in x is exactly zero
// there: root(2x - 1, 0, 1) is 0.5 and root(x^3 - 1e-9, 0, 1) is 0.001, proven by exact
// arithmetic. None where the expression is no rational function of x with exact numbers, or is not
// zero at the decimal: that root stays as unsure as its bracket.
std::optional<mpq_class> proven_decimal_root(const SymExpr& f, double found);

// The decimals a root found in doubles may stand for: its fifteen significant digits, and the
// shortest text of its double.
std::vector<mpq_class> decimal_root_candidates(double found);

}  // namespace kiv
