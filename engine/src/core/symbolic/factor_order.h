#pragma once

#include "kiv/engine/core/poly/poly_factor.h"

namespace kiv {

// The order in which a factorisation lists its factors, as the less-than of a stable sort: the
// variable, then linear factors (greater roots first), then quadratics (greater constant terms
// first), then the other polynomials kept whole (lower degree first). Pairs it cannot order answer
// false both ways and keep their earlier order.
bool factor_sort_before(const PolyFactor& a, const PolyFactor& b);

}  // namespace kiv
