#pragma once

#include <string>

#include "kiv/engine/core/poly/poly_factor.h"
#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The factor as a polynomial in its own variable. Factors with irrational or complex roots and
// quadratics with algebraic coefficients have no such form: they answer an error naming why. Only
// the rational domain expands factorisations, and it holds none of them.
Result<PolyQ> factor_to_polyq(const PolyFactor& factor);

// constant × Π factor^multiplicity expanded, in `variable`: the check that a factorisation over the
// rationals gives back its polynomial.
Result<PolyQ> factors_to_polyq(const Factorization& factorisation, const std::string& variable);

// The text of the factor variable − (re + im·i): "(x - 2)", "(x + i)", "(x + 0.5 - 1.5i)"; parts
// within `zero_below` of zero count as zero, so a factor at the origin is the variable alone. Parts
// of an exact root pass 0: a root of 1e-20 is no zero.
std::string format_complex_factor(const std::string& variable, double re, double im,
                                  const EngineConfig& settings, double zero_below = 1e-10);

}  // namespace kiv
