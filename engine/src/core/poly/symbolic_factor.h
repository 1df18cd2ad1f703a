#pragma once

#include <optional>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The factoring of expressions that are no polynomial over the rationals in `variable` (symbolic
// coefficients, decimals, negative powers): a common integer factor, quadratics that are perfect
// squares or have a positive whole leading coefficient, and perfect cubes, with a common power of
// the variable in front. Whatever it cannot factor comes back printed unchanged; a function
// anywhere fails with "Expression contains non-polynomial terms".
Result<std::string> build_polynomial(const SymExpr& expr, const std::string& variable,
                                     const EngineConfig& settings);

// S with S² = expr, for a positive rational square or a square of a linear expression in the
// first variable; nothing otherwise.
std::optional<SymExpr> factor_symbolic_quadratic(const SymExpr& expr);

// Whether every collected term of the expression has a whole coefficient.
bool has_integer_coefficients(const SymExpr& expr);

// Divisors of a leading coefficient tried at most; a coefficient with more is left unfactored.
inline constexpr size_t kMaxLeadingDivisors = 1000;

}  // namespace kiv
