#pragma once

#include <string>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The expression as a polynomial over the rationals in `variable`: sums, differences, products and
// negations of numbers and the variable, powers with whole non-negative exponents, and quotients
// that divide without remainder. Anything else fails with a message saying why. A result of degree
// above kMaxPolyDegree is refused with "Polynomial degree too large", and one whose coefficients
// would pass about a million decimal digits in all with "Polynomial coefficients too large", both
// before the result is computed; so is a quotient whose long division would take too long
// ("Polynomial too large to divide").
Result<PolyQ> expr_to_polyq(const SymExpr& tree, const std::string& variable);

}  // namespace kiv
