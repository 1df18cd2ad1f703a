#pragma once

#include <string>
#include <utility>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// a·z² + b·z + c through the values of a tree at z = 0, 1 and 2 of `variable`, in complex
// arithmetic ("i" and "j" the imaginary unit).
struct SampledQuadratic {
  Complex a, b, c;
};

// The quadratic through the three samples; errors of the evaluation pass through.
Result<SampledQuadratic> sample_quadratic(const SymExpr& tree, const std::string& variable);

// Whether the tree agrees with the quadratic at 3 and at −1: the distance may be at most
// `tolerance`, times the size of the values when `relative`. Errors of the evaluation pass through.
Result<bool> quadratic_fits(const SymExpr& tree, const std::string& variable, const SampledQuadratic& q,
                            double tolerance, bool relative);

// The two roots (−b + √D) / 2a and (−b − √D) / 2a of a quadratic with a ≠ 0, in that order.
Result<std::pair<Complex, Complex>> quadratic_roots(const SampledQuadratic& q);

}  // namespace kiv
