#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The rank and name by which the terms of a rebuilt sum are ordered: powers of a variable rank by
// their whole exponent, constants 0, terms with the imaginary unit -1.
struct TermSortKey {
  int64_t rank = 0;
  std::string name;
  bool operator==(const TermSortKey&) const = default;
};

// term = coefficient × rest, every numeric factor moved into the exact coefficient. Float leaves
// become their exact binary value; a NaN or infinite Float stays in the rest as its own term.
SymTerm split_coefficient(const SymExpr& term);

// The split of Mul(a, b) when both are products of rational numbers and powers of ordinary
// variables (no imaginary unit, no Float), computed directly; nothing for any other shape.
std::optional<SymTerm> split_plain_monomial_product(const SymExpr& a, const SymExpr& b);

TermSortKey term_sort_key(const SymExpr& term);

// True when term `a` sorts before term `b` in a rebuilt sum: the higher rank of `term_sort_key` first,
// equal ranks by name (byte order, a proper prefix first). Coefficients play no part; equal keys
// answer false both ways, so a stable sort keeps their order.
bool compare_terms_by_key(const SymTerm& a, const SymTerm& b);

// Whether a Var with exactly this name occurs anywhere in the tree.
bool contains_variable(const SymExpr& expr, std::string_view name);

// k with expr = k·π, π being a Var named "pi" or "π" (never a Float).
std::optional<mpq_class> pi_multiple(const SymExpr& expr);

// n with k mod 2 = n/12, 0 ≤ n ≤ 23: the angle k·π in steps of 15°.
std::optional<uint32_t> pi_grid_index(const mpq_class& k);

// Exact sine, cosine and tangent of k·π on multiples of 30° and 45°.
std::optional<SymExpr> exact_sin_value(const mpq_class& k);
std::optional<SymExpr> exact_cos_value(const mpq_class& k);
std::optional<SymExpr> exact_tan_value(const mpq_class& k);

// s with s² = n, or nothing when n is negative or not a perfect square.
std::optional<mpz_class> exact_integer_sqrt(const mpz_class& n);

// s ≥ 0 with s² = q, or nothing when q is negative or no square of a rational.
std::optional<mpq_class> exact_rational_sqrt(const mpq_class& q);

// term = name^exponent × rest, for whole positive powers of the named variable.
std::pair<uint64_t, SymExpr> split_term_power(const SymExpr& term, std::string_view name);

// Products multiplied out, terms collected and rebuilt, then simplified.
SymExpr expand_and_simplify(const SymExpr& expr);

// "pi" or "π".
inline bool is_pi_name(std::string_view name) {
  return name == "pi" || name == "\u03c0";
}

// Whether a Var is the imaginary unit: exactly "i" or "j".
inline bool is_imaginary_unit_name(std::string_view name) {
  return name == "i" || name == "j";
}
inline bool is_imaginary_unit(const SymExpr& e) {
  return e.kind() == SymKind::Var && is_imaginary_unit_name(e.var_name());
}
inline bool contains_imaginary_unit(const SymExpr& e) {
  return contains_variable(e, "i") || contains_variable(e, "j");
}

}  // namespace kiv
