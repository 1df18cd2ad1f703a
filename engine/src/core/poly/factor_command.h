#pragma once

#include <string>

#include "kiv/engine/core/poly/poly_factor.h"
#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The factor command: the expression text factored in `variable` (or in the expression's first
// other name when the variable does not occur) over the domain, as one text such as
// "2 * (x - 1) * (x + 1)". Expressions with the imaginary unit are read as complex quadratics;
// those that are no polynomial over the rationals go to the symbolic factoring.
Result<std::string> factor_polynomial(const std::string& expression, const std::string& variable,
                                      FactorDomain domain, const EngineConfig& settings);

// The sorted factorisation of a polynomial of degree 1 or more over the domain, whose value equals
// the polynomial.
Result<Factorization> factorize_polyq(const PolyQ& p, FactorDomain domain);

inline constexpr const char* kNotSupportedPolynomial =
    "Expression is not a polynomial of supported degree in the specified variable";

}  // namespace kiv
