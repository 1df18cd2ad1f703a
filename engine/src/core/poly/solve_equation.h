#pragma once

#include <string>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The values of `variable` that satisfy the equation text ("x^2 = 4", "t == 3", or an expression
// whose zeros are sought), each as "x = 2", or the single statement "all real numbers" or
// "no solution". A polynomial over the rationals gives all its roots, real ones first: rational
// roots exactly, the others refined until every digit shown is right. Other equations are solved
// as the quadratic through three samples. Numbers are written as plain lines write them in the
// mode of `settings` (a cut decimal as "x ≈ 0.3333"), with the other settings at their defaults.
// An equation that is no polynomial of a supported degree fails with kNotSupportedPolynomial.
Result<std::vector<std::string>> solve_equation(const std::string& equation, const std::string& variable,
                                                const EngineConfig& settings);

}  // namespace kiv
