#pragma once

#include <cstdint>
#include <span>

#include "kiv/engine/core/matrix/polynomial_fit.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// A least-squares fit of points past a double's range (exp(-1000)·[1, 2, 3]) made at their own
// scale: the x and the y values divided by the powers of two that bring the largest of each near
// 1, fitted in doubles, and the coefficients scaled back, kept past a double's range where they
// leave it (PolynomialFit::kept_coefficients). R² is the same at any scale.
Result<PolynomialFit> fit_polynomial_scaled(std::span<const Value::Number> x,
                                            std::span<const Value::Number> y, uint64_t degree);

}  // namespace kiv
