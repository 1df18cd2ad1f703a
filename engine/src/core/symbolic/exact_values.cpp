/*
 * Takes symbolic terms apart into exact pieces that sums can be collected and ordered by.
 * `split_coefficient` separates a rational factor from the rest, calling itself through the
 * product and quotient helpers, and the sort key ranks what remains. Other routines read an
 * expression as a rational multiple of π, take exact roots, or pull a power of one variable out of
 * a term. Where an exact coefficient would grow past the size limit, the splitting helpers keep
 * the term whole or report nothing. `expand_and_simplify` runs the full sequence of expanding,
 * collecting, rebuilding and simplifying.
 */
#include "kiv/engine/core/symbolic/exact_values.h"

#include <cmath>
#include <limits>
#include <vector>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

bool is_pi_var(const SymExpr& e) {
  return e.kind() == SymKind::Var && is_pi_name(e.var_name());
}
bool is_zero_rational(const SymExpr& e) {
  return e.kind() == SymKind::Rational && sgn(e.rational_value()) == 0;
}

// The exponent of a power as an exact rational: a Rational itself, a finite Float by its binary value.
std::optional<mpq_class> exponent_as_rational(const SymExpr& e) {
  // A float is taken at its exact binary value, so 0.5 is 1/2 but 0.1 is not 1/10. NaN and
  // infinities give nothing.
  if (e.kind() == SymKind::Rational) return e.rational_value();
  if (e.kind() == SymKind::Float && std::isfinite(e.float_value()))
    return bigrat_from_double(e.float_value());
  return std::nullopt;
}

// A product of rational numbers and powers of ordinary variables, possibly negated: its coefficient
// and normalised monomial follow directly, without expanding the product step by step.
std::optional<SymTerm> split_plain_monomial(std::vector<const SymExpr*> pending) {
  // An explicit stack replaces recursion, so long products do not deepen the call stack. For
  // −(2·x·(3·x^2)) the coefficient goes 1, −1, −2, −6 while the exponent of x goes 1, 3.
  mpq_class coefficient = 1;
  MonomialPowers powers;
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    switch (node->kind()) {
      case SymKind::Mul:
        // The right factor is pushed first so that the left one is taken off first.
        pending.push_back(&node->right());
        pending.push_back(&node->left());
        break;
      case SymKind::Neg:
        coefficient = -coefficient;
        pending.push_back(&node->arg());
        break;
      case SymKind::Rational:
        if (!exact_product_fits(coefficient, node->rational_value())) return std::nullopt;
        coefficient *= node->rational_value();
        break;
      case SymKind::Var:
        // Powers of the imaginary unit can change the coefficient, since i² = −1, so adding up
        // exponents is not enough and the product is left to the general path.
        if (is_imaginary_unit(*node)) return std::nullopt;
        powers[node->var_name()] += 1;
        break;
      case SymKind::Pow: {
        const SymExpr& base = node->left();
        const SymExpr& exponent = node->right();
        if (base.kind() != SymKind::Var || is_imaginary_unit(base) || exponent.kind() != SymKind::Rational) {
          return std::nullopt;
        }
        // A name met for the first time starts with exponent 0. Exponents may be negative or
        // fractional, since they are added as rationals.
        mpq_class& entry = powers[base.var_name()];
        if (!exact_product_fits(entry, exponent.rational_value())) return std::nullopt;
        entry += exponent.rational_value();
        break;
      }
      default: return std::nullopt;
    }
  }
  return SymTerm{std::move(coefficient), monomial_from_powers(powers)};
}

// The fallback when a term cannot be split: coefficient 1, with any numeric factor left inside the
// expression.
SymTerm whole_term(const SymExpr& term) {
  return SymTerm{mpq_class(1), normalize_monomial(term)};
}

// Expects a Mul node. The quick path covers plain monomials; a product holding a function, a sum,
// a float or i is split on each side, the coefficients are multiplied and the two rests
// recombined. In (2·sin x)·3 the coefficients 2 and 3 give 6, and the rest comes from sin x alone.
SymTerm split_product(const SymExpr& term) {
  if (auto plain = split_plain_monomial({&term})) return std::move(*plain);
  SymTerm left = split_coefficient(term.left());
  SymTerm right = split_coefficient(term.right());
  if (!exact_product_fits(left.coefficient, right.coefficient)) return whole_term(term);
  mpq_class coefficient = left.coefficient * right.coefficient;
  // With one side purely numeric there is nothing to multiply out, so the expansion below is
  // skipped.
  if (sym_is_one(left.expr)) return SymTerm{std::move(coefficient), normalize_monomial(right.expr)};
  if (sym_is_one(right.expr)) return SymTerm{std::move(coefficient), normalize_monomial(left.expr)};
  // A product too large to multiply out stays a product of the two rests.
  SymExpr rest = expansion_fits(left.expr, right.expr)
                     ? simplify_expr(expand_products(
                           SymExpr::binary(SymKind::Mul, std::move(left.expr), std::move(right.expr))))
                     : simplify_product(std::move(left.expr), std::move(right.expr));
  return SymTerm{std::move(coefficient), normalize_monomial(rest)};
}

// Splits both sides and divides their coefficients: 6x/(4y) becomes 3/2 with the rest x/y, and
// 6x/4 becomes 3/2 with the rest x.
SymTerm split_quotient(const SymExpr& term) {
  SymTerm top = split_coefficient(term.left());
  SymTerm bottom = split_coefficient(term.right());
  // GMP cannot divide by zero, so a quotient whose denominator has coefficient 0 stays whole, as
  // does one whose coefficient would be too large.
  if (sgn(bottom.coefficient) == 0 || !exact_product_fits(top.coefficient, bottom.coefficient)) {
    return whole_term(term);
  }
  mpq_class coefficient = top.coefficient / bottom.coefficient;
  if (sym_is_one(bottom.expr)) return SymTerm{std::move(coefficient), std::move(top.expr)};
  return SymTerm{std::move(coefficient),
                 SymExpr::binary(SymKind::Div, std::move(top.expr), std::move(bottom.expr))};
}

SymTerm split_unsigned(const SymExpr& term) {
  switch (term.kind()) {
    case SymKind::Float: {
      const double x = term.float_value();
      // A NaN or an infinity has no exact value: it stays a term of its own.
      if (std::isfinite(x)) return SymTerm{bigrat_from_double(x), SymExpr::integer(1)};
      return SymTerm{mpq_class(1), term};
    }
    case SymKind::Rational: return SymTerm{term.rational_value(), SymExpr::integer(1)};
    case SymKind::Mul: return split_product(term);
    case SymKind::Div: return split_quotient(term);
    default: return whole_term(term);
  }
}

}  // namespace

// Splits a·b without first building a product node for it.
std::optional<SymTerm> split_plain_monomial_product(const SymExpr& a, const SymExpr& b) {
  return split_plain_monomial({&b, &a});
}

// The coefficient times the returned expression equals the input. A finite number comes back with
// the expression 1, so −(5/2) gives −5/2 and 1.
SymTerm split_coefficient(const SymExpr& term_in) {
  // Negations are peeled in a loop; each flips the sign of the coefficient.
  const SymExpr* term = &term_in;
  bool negate = false;
  while (term->kind() == SymKind::Neg) {
    negate = !negate;
    term = &term->arg();
  }
  SymTerm result = split_unsigned(*term);
  if (negate) result.coefficient = -result.coefficient;
  return result;
}

// A whole power of a variable ranks by its exponent, numbers rank 0 and terms with i usually −1,
// while most other terms rank 1 with an empty name. So x^3 has rank 3, x has rank 1 and x^(1/2)
// also has rank 1.
TermSortKey term_sort_key(const SymExpr& term) {
  switch (term.kind()) {
    case SymKind::Float:
    case SymKind::Rational: return {0, ""};
    case SymKind::Var:
      if (is_imaginary_unit(term)) return {-1, term.var_name()};
      return {1, term.var_name()};
    case SymKind::Pow: {
      const SymExpr& base = term.left();
      if (base.kind() != SymKind::Var) break;
      if (is_imaginary_unit(base)) return {-1, base.var_name()};
      const auto exponent = exponent_as_rational(term.right());
      if (!exponent || !bigrat_is_integer(*exponent)) return {1, base.var_name()};
      const auto whole = bigint_to_i64(exponent->get_num());
      // An exponent beyond 64 bits cannot serve as a rank and falls back to 1.
      return {whole ? *whole : 1, base.var_name()};
    }
    default: break;
  }
  // A power that gets this far has something other than a plain variable as its base, and keeps
  // rank 1 even with i inside it.
  if (term.kind() != SymKind::Pow && contains_imaginary_unit(term)) return {-1, "i"};
  return {1, ""};
}

// Only left operands recurse; right operands and function arguments continue the loop, so chains
// that lean right use no extra stack.
bool contains_variable(const SymExpr& expr, std::string_view name) {
  const SymExpr* node = &expr;
  while (true) {
    switch (node->kind()) {
      case SymKind::Float:
      case SymKind::Rational: return false;
      case SymKind::Var: return node->var_name() == name;
      default: break;
    }
    if (node->is_binary()) {
      if (contains_variable(node->left(), name)) return true;
      node = &node->right();
    } else {
      node = &node->arg();
    }
  }
}

// Returns k where the expression has the form k·π. 3·π/4 gives 3/4, −(π/6) gives −1/6 and 2·(3·π)
// gives 6. Sums are not read, so π + π gives nothing, and neither does a float factor.
std::optional<mpq_class> pi_multiple(const SymExpr& expr) {
  switch (expr.kind()) {
    case SymKind::Rational:
      // Zero is 0·π; no other rational is a rational multiple of π.
      if (sgn(expr.rational_value()) == 0) return mpq_class(0);
      return std::nullopt;
    case SymKind::Var:
      if (is_pi_var(expr)) return mpq_class(1);
      return std::nullopt;
    case SymKind::Mul: {
      const SymExpr& a = expr.left();
      const SymExpr& b = expr.right();
      if (is_pi_var(a) && b.kind() == SymKind::Rational) return b.rational_value();
      if (is_pi_var(b) && a.kind() == SymKind::Rational) return a.rational_value();
      if (a.kind() == SymKind::Rational) {
        if (auto k = pi_multiple(b)) {
          if (!exact_product_fits(a.rational_value(), *k)) return std::nullopt;
          return mpq_class(a.rational_value() * *k);
        }
      }
      if (b.kind() == SymKind::Rational) {
        if (auto k = pi_multiple(a)) {
          if (!exact_product_fits(b.rational_value(), *k)) return std::nullopt;
          return mpq_class(b.rational_value() * *k);
        }
      }
      return std::nullopt;
    }
    case SymKind::Div: {
      const SymExpr& a = expr.left();
      const SymExpr& b = expr.right();
      // Only a nonzero rational divisor is accepted, which also keeps the divisions below defined.
      if (b.kind() != SymKind::Rational || is_zero_rational(b)) return std::nullopt;
      if (is_pi_var(a)) return mpq_class(1 / b.rational_value());
      if (auto k = pi_multiple(a)) {
        if (!exact_product_fits(b.rational_value(), *k)) return std::nullopt;
        return mpq_class(*k / b.rational_value());
      }
      return std::nullopt;
    }
    case SymKind::Neg: {
      auto k = pi_multiple(expr.arg());
      if (k) *k = -*k;
      return k;
    }
    default: return std::nullopt;
  }
}

// Accepts a root only when nothing is left over: 49 gives 7, while 50 gives 7 with remainder 1 and
// is rejected. Zero gives 0.
std::optional<mpz_class> exact_integer_sqrt(const mpz_class& n) {
  // GMP's square root is not defined for negative input, so this test has to come first.
  if (sgn(n) < 0) return std::nullopt;
  mpz_class root;
  mpz_class remainder;
  mpz_sqrtrem(root.get_mpz_t(), remainder.get_mpz_t(), n.get_mpz_t());
  if (sgn(remainder) != 0) return std::nullopt;
  return root;
}

// Relies on q being in lowest terms, where a rational is a square exactly when both parts are: 4/9
// gives 2/3, but an unreduced 8/18 would be missed. The sign sits in the numerator, so negative
// values fail at the first root.
std::optional<mpq_class> exact_rational_sqrt(const mpq_class& q) {
  std::optional<mpz_class> top = exact_integer_sqrt(q.get_num());
  if (!top) return std::nullopt;
  std::optional<mpz_class> bottom = exact_integer_sqrt(q.get_den());
  if (!bottom) return std::nullopt;
  mpq_class root(*top, *bottom);
  root.canonicalize();
  return root;
}

// Writes the term as name^n · rest and returns n and the rest: 3·x^2·y in x gives 2 and 3·y.
// Exponent 0 does not prove the variable absent, because negations, quotients, functions and
// powers with a negative or fractional exponent come back untouched with 0.
std::pair<uint64_t, SymExpr> split_term_power(const SymExpr& term, std::string_view name) {
  switch (term.kind()) {
    case SymKind::Var:
      if (term.var_name() == name) return {1, SymExpr::integer(1)};
      return {0, term};
    case SymKind::Mul: {
      auto [left_exponent, left_rest] = split_term_power(term.left(), name);
      auto [right_exponent, right_rest] = split_term_power(term.right(), name);
      // The sum saturates: no polynomial of such a degree is ever built.
      const uint64_t sum = left_exponent > std::numeric_limits<uint64_t>::max() - right_exponent
                               ? std::numeric_limits<uint64_t>::max()
                               : left_exponent + right_exponent;
      return {sum, simplify_expr(SymExpr::binary(SymKind::Mul, std::move(left_rest), std::move(right_rest)))};
    }
    case SymKind::Pow: {
      const SymExpr& base = term.left();
      if (base.kind() != SymKind::Var || base.var_name() != name) return {0, term};
      const auto exponent = exponent_as_rational(term.right());
      if (!exponent || !bigrat_is_integer(*exponent) || sgn(*exponent) <= 0 ||
          !exponent->get_num().fits_ulong_p()) {
        return {0, term};
      }
      // `get_ui` returns an unsigned long; the build stops on platforms where that type is
      // narrower than the exponent returned here.
      static_assert(sizeof(unsigned long) == sizeof(uint64_t));
      return {exponent->get_num().get_ui(), SymExpr::integer(1)};
    }
    default: return {0, term};
  }
}

// Products are expanded before terms are collected, because like terms can be hidden inside them:
// (x + 1)·(x − 1) shows its cancelling x terms only once multiplied out.
SymExpr expand_and_simplify(const SymExpr& expr) {
  const SymExpr expanded = expand_products(expr);
  std::vector<SymTerm> terms;
  collect_terms(expanded, mpq_class(1), terms);
  return simplify_expr(build_sum(std::move(terms)));
}

// Higher ranks come first and equal ranks go by name, giving x^3, y^2, x, 5, i. Coefficients play
// no part, and terms with equal keys, such as sin x and cos x, compare as equivalent, so their
// order depends on the sort that uses this.
bool compare_terms_by_key(const SymTerm& a, const SymTerm& b) {
  const TermSortKey key_a = term_sort_key(a.expr);
  const TermSortKey key_b = term_sort_key(b.expr);
  if (key_a.rank != key_b.rank) return key_a.rank > key_b.rank;
  return key_a.name < key_b.name;
}

}  // namespace kiv
