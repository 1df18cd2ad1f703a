#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// π to `bits` bits.
mpf_class precise_pi(mp_bitcnt_t bits);

// The tree as a polynomial in `variable` whose coefficients are rationals within about 2^-bits of
// the exact ones: each part without the variable stands for its value, evaluated to that precision
// where it holds no other name than the constants π and e (rationals, floats, sums, differences,
// products, quotients, negations, powers, square roots, exp, ln, sin, cos and tan; a value equal to
// zero at the working precision, as √2·√3 − √6, is zero). None when a part is no such constant or
// the result is no polynomial.
std::optional<PolyQ> polynomial_at_precision(const SymExpr& tree, const std::string& variable,
                                             mp_bitcnt_t bits);

}  // namespace kiv
