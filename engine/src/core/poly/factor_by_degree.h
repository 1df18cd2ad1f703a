#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "kiv/engine/core/poly/poly_factor.h"
#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// constant × Π factors equals the polynomial handed in.
struct DegreeFactors {
  mpq_class constant = 1;
  std::vector<PolyFactor> factors;
};

// Splits one factor in integer form (integer coefficients, positive leading coefficient, no common
// factor) by its shape, exactly, with square roots of integers where needed: linear factors in every
// domain; over the reals and the complex numbers also quadratics, the biquadratics A·x⁴ + B·x² + C
// and x⁸ − x⁴ + 1. Every other factor stays whole. No input fails.
DegreeFactors factor_by_degree(const PolyQ& p, FactorDomain domain, const std::string& variable);

}  // namespace kiv
