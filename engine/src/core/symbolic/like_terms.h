#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Appends the terms of a flattened sum, left to right, each coefficient multiplied by `coefficient`;
// nothing is merged here.
void collect_terms(const SymExpr& expr, const mpq_class& coefficient, std::vector<SymTerm>& terms);

// One canonical sum: numbers added into one constant, like terms merged, zero terms dropped, terms
// ordered by `compare_terms_by_key`, the constant before the imaginary terms. "0" when empty.
SymExpr build_sum(std::vector<SymTerm> terms);

// A Rational equal to 1, or a Float within 1e-14 of 1.
bool sym_is_one(const SymExpr& expr);

// Variable name → exponent of a product of variable powers.
using MonomialPowers = std::unordered_map<std::string, mpq_class>;

// A product of variable powers as one sorted product with one power per variable; anything else
// unchanged.
SymExpr normalize_monomial(const SymExpr& expr);

// Adds the variable powers of a product to `powers`; false when a factor is not a variable power.
bool collect_var_powers(const SymExpr& expr, MonomialPowers& powers);

// The product of the non-zero powers, sorted by name; Rational 1 when none is left.
SymExpr monomial_from_powers(const MonomialPowers& powers);

// coefficient × √radicand with both exact and the radicand positive.
struct ScaledSqrt {
  mpq_class coefficient;
  mpq_class radicand;
};
std::optional<ScaledSqrt> match_scaled_sqrt(const SymExpr& expr);

}  // namespace kiv
