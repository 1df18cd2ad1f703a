#pragma once

#include <cstdint>
#include <string>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The n-th cyclotomic polynomial Φ_n in `variable`, for n ≥ 1. Each order is computed once and kept
// for the life of the process (up to a bounded number of coefficients in all), shared by every
// thread. Orders whose Φ would pass kMaxPolyDegree are refused with "Polynomial degree too large";
// n = 0 gives the constant 1.
Result<PolyQ> cyclotomic_poly(uint64_t n, const std::string& variable);

}  // namespace kiv
