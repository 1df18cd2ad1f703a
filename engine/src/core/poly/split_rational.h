#pragma once

#include <vector>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// Splits a square-free polynomial over the rationals into pieces of degree 1 or more whose product
// is p up to a non-zero rational constant, by four methods in turn: the cyclotomic split of the
// binomials x^n − r^n and x^n + 1, rational roots (ascending, first in the result), two identities
// for even quartics, and Kronecker's search for factors of degree 2 and more. What no method splits
// stays whole. The searches are bounded: a piece whose candidate roots or divisors pass their caps
// stays whole rather than taking unbounded time.
Result<std::vector<PolyQ>> split_over_rationals(const PolyQ& p);

// Candidate rational roots tried at most; more leaves the polynomial whole.
inline constexpr size_t kMaxRootCandidates = 1000000;

}  // namespace kiv
