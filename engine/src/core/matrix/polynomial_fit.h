#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// A least-squares polynomial: degree + 1 coefficients, highest power first, and its coefficient
// of determination between 0 and 1. Exact points give the exact coefficients too.
struct PolynomialFit {
  std::vector<double> coefficients;
  uint64_t degree = 0;
  double r_squared = 0;
  std::optional<std::vector<mpq_class>> exact_coefficients = std::nullopt;
  // The coefficients of a fit made at the points' own scale, past a double's range too.
  std::optional<std::vector<Value::Number>> kept_coefficients = std::nullopt;
};

// The points exactly, where every one is known exactly (as typed or computed exactly).
struct ExactPoints {
  std::span<const mpq_class> x, y;
};

// Fits through the normal equations of the Vandermonde matrix, solved exactly from the points'
// exact values where they are few and short enough, else in doubles, where a coefficient whose
// term is rounding noise beside the y values is 0. Exact points give exact coefficients.
Result<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y, uint64_t degree,
                                     std::optional<ExactPoints> exact = std::nullopt);

// "y = 2*x + 1 (R² = 1)": zero terms after the first dropped, coefficients of one unwritten, R²
// rounded to four places. Exact coefficients are shown as exact numbers are; "y ≈" when any
// coefficient shown is cut or rounded.
std::string format_polynomial(const PolynomialFit& fit, const EngineConfig& settings);

// Linear interpolation between points with ascending x, extended along the end segments.
Result<double> interpolate_linear(std::span<const double> x, std::span<const double> y, double target);

// The same over exact points and target, exactly: between 2^53 and 2^53 + 2 the middle is 2^53 + 1,
// and a segment narrower than any tolerance still has its slope. None where an end segment has no
// width or the lengths do not fit, which the float rule answers.
std::optional<mpq_class> interpolate_linear_exact(std::span<const mpq_class> x, std::span<const mpq_class> y,
                                                  const mpq_class& target);

}  // namespace kiv
