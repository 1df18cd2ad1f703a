#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Distributes products over sums and differences and multiplies out whole powers from 2 to 64,
// simplifying every partial result. Quotients and function arguments are left alone. An expansion
// whose size would pass the engine's limits stays a product or a power.
SymExpr expand_products(const SymExpr& expr);

// The expansion that the expand built-in shows: as expand_products, but powers of sums with any
// whole exponent are multiplied out, and an expansion that would pass the bounds is the error
// kExpansionTooLarge rather than a result left partly whole.
Result<SymExpr> expand_fully(const SymExpr& expr);

inline constexpr const char* kExpansionTooLarge =
    "Expansion too large: the result would pass 10,000 terms or 500,000 term products";

// expand_products(Mul(a, b)), or nothing when the expansion is too large to carry out.
std::optional<SymExpr> expand_product_bounded(const SymExpr& a, const SymExpr& b);

// Whether multiplying out Mul(a, b) stays within the bounds, by an estimate of the terms it would
// make; callers skip an expansion that would only be refused.
bool expansion_fits(const SymExpr& a, const SymExpr& b);

// base^n multiplied out as n − 1 expanded products, or nothing when too large.
std::optional<SymExpr> expand_power_bounded(const SymExpr& base, uint64_t n);

}  // namespace kiv
