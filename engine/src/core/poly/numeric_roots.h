#pragma once

#include <optional>
#include <vector>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {

// The highest degree whose roots are searched numerically.
inline constexpr uint64_t kMaxNumericRootDegree = 200;

// All complex roots of a polynomial of degree 1 to kMaxNumericRootDegree, by simultaneous
// (Aberth–Ehrlich) iteration in double precision, each polished by Newton steps; the iteration
// count is bounded, so a root may come back unsettled and callers check each one. Nothing when the
// degree is out of range or a coefficient or root has no finite double value.
std::optional<std::vector<Complex>> numeric_roots(const PolyQ& p);

}  // namespace kiv
