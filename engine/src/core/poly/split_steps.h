#pragma once

#include <optional>
#include <vector>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/eval_error.h"

// The steps of the split over the rationals, each in its own file.
namespace kiv::split_steps {

// The pieces of the binomials x^n − r^n and x^n + 1, or nothing when p is not one of them (or its
// pieces would be too large to write out).
Result<std::optional<std::vector<PolyQ>>> split_binomial(const PolyQ& p);

// The linear factors x − r of p for its rational roots r, ascending, appended to `pieces`; p is left
// as the quotient. Nothing when the candidates pass their caps (p is then untouched).
struct RootsFound {
  bool searched = false;
};
Result<RootsFound> remove_rational_roots(PolyQ& p, std::vector<PolyQ>& pieces);

// A factor g of degree 2 to deg f / 2 with integer coefficients found by Kronecker's search, or
// nothing.
Result<std::optional<PolyQ>> kronecker_factor(const PolyQ& f);

}  // namespace kiv::split_steps
