#pragma once

#include <string>

#include "kiv/engine/core/poly/poly_factor.h"
#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The text of one factor: "x", "(2*x - 3)", "(x - sqrt(2))", "(x^2 + sqrt(2)*x + 1)",
// "(3*x^2 - 2*x + 1)". Quadratics with algebraic coefficients print exactly in exact mode and as
// decimals otherwise.
std::string format_factor(const PolyFactor& factor, const EngineConfig& settings);

// The whole factorisation: the factors joined by " * ", multiplicities as powers, and the constant
// in front ("2 * (x - 1) * (x + 1)") or as a divisor ("(x - 1) * (x + 1) / 2").
std::string format_factor_product(const Factorization& factorisation, const EngineConfig& settings);

}  // namespace kiv
