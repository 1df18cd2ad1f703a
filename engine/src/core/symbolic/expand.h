#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Distributes products over sums and differences and multiplies out whole powers from 2 to 64,
// simplifying every partial result. Quotients and function arguments are left alone. An expansion
// whose size would pass the engine's limits stays a product or a power.
SymExpr expand_products(const SymExpr& expr);

// expand_products(Mul(a, b)), or nothing when the expansion is too large to carry out.
std::optional<SymExpr> expand_product_bounded(const SymExpr& a, const SymExpr& b);

// Whether multiplying out Mul(a, b) stays within the bounds, by an estimate of the terms it would
// make; callers skip an expansion that would only be refused.
bool expansion_fits(const SymExpr& a, const SymExpr& b);

// base^n multiplied out as n − 1 expanded products, or nothing when too large.
std::optional<SymExpr> expand_power_bounded(const SymExpr& base, uint64_t n);

}  // namespace kiv
