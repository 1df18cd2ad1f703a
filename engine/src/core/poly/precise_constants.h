#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The value of a tree without variables other than the constants π and e, to about `bits`
// significant bits: rationals, floats, sums, differences, products, quotients, negations, powers,
// square roots, exp, ln, sin, cos and tan. None for anything else (a complex or undefined value, an
// argument or power beyond the working range). A value that equals zero to the working precision,
// as √2·√3 − √6 does, is zero.
std::optional<mpf_class> precise_constant(const SymExpr& tree, mp_bitcnt_t bits);

// The tree as a polynomial in `variable` whose coefficients are rationals within about 2^-bits of
// the exact ones: each part without the variable that precise_constant evaluates stands for its
// value. None when a part is no such constant or the result is no polynomial.
std::optional<PolyQ> polynomial_at_precision(const SymExpr& tree, const std::string& variable,
                                             mp_bitcnt_t bits);

}  // namespace kiv
