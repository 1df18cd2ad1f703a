#pragma once

#include <optional>
#include <vector>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {

// The highest degree whose roots are searched numerically.
inline constexpr uint64_t kMaxNumericRootDegree = 200;

// All complex roots of a polynomial of degree 1 to kMaxNumericRootDegree, by simultaneous
// (Aberth–Ehrlich) iteration in double precision, each polished by Newton steps. Nothing when the
// degree is out of range, a coefficient has no finite double value, or the iteration does not
// settle.
std::optional<std::vector<Complex>> numeric_roots(const PolyQ& p);

}  // namespace kiv
