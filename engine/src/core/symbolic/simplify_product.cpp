/*
 * Multiplies two simplified factors by trying rules in a fixed order until one applies. Many
 * helpers return an empty optional to pass the pair on to the next rule, and several call
 * simplify_product again on the pieces they have split off. Rational coefficients end up in front,
 * signs are pulled outside, and the imaginary unit and square roots fold where they meet. When a
 * product would be too large or no rule fits, the factors stay side by side in a Mul node.
 */
#include <cmath>
#include <optional>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/core/symbolic/term_sum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

bool is_float_minus_one(const SymExpr& e) {
  return e.kind() == SymKind::Float && std::fabs(e.float_value() + 1.0) < 1e-12;
}

SymExpr mul(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Mul, std::move(a), std::move(b));
}

// One Float makes the result a Float, while two Rationals multiply exactly. A rational product
// that is too large comes back as a Mul node and not as none, which ends the search for rules.
std::optional<SymExpr> multiply_numbers(const SymExpr& a, const SymExpr& b) {
  if (!a.is_number() || !b.is_number()) return std::nullopt;
  if (a.kind() == SymKind::Float && b.kind() == SymKind::Float)
    return SymExpr::number(a.float_value() * b.float_value());
  if (a.kind() == SymKind::Float)
    return SymExpr::number(a.float_value() * bigrat_to_double(b.rational_value()));
  if (b.kind() == SymKind::Float)
    return SymExpr::number(bigrat_to_double(a.rational_value()) * b.float_value());
  if (!exact_product_fits(a.rational_value(), b.rational_value())) return mul(a, b);
  return SymExpr::rational(a.rational_value() * b.rational_value());
}

// Rat(p × q) times `rest`, simplified again; the product stays as written when too large.
SymExpr scaled(const mpq_class& p, const mpq_class& q, SymExpr rest, const SymExpr& a, const SymExpr& b) {
  // The unsplit factors a and b are passed along for this case. Otherwise 1/2·(2·x) folds its
  // coefficients to 1 and comes out as plain x.
  if (!exact_product_fits(p, q)) return mul(a, b);
  return simplify_product(SymExpr::rational(p * q), std::move(rest));
}

// A product read as coefficient and rest: its left child when Rational, else its right child.
struct SplitProduct {
  // Both pointers refer into the product that was split, so it has to outlive them and must not be
  // moved from while they are in use.
  const mpq_class* coefficient;
  const SymExpr* rest;
};
std::optional<SplitProduct> rational_factor(const SymExpr& product) {
  if (product.left().kind() == SymKind::Rational)
    return SplitProduct{&product.left().rational_value(), &product.right()};
  if (product.right().kind() == SymKind::Rational)
    return SplitProduct{&product.right().rational_value(), &product.left()};
  return std::nullopt;
}

// A rational b moves to the front of a non-number a.
SymExpr coefficient_to_front(SymExpr a, SymExpr b) {
  if (a.kind() == SymKind::Mul) {
    if (a.left().kind() == SymKind::Rational) {
      return scaled(a.left().rational_value(), b.rational_value(), a.right(), a, b);
    }
    if (a.right().kind() == SymKind::Rational) {
      return scaled(a.right().rational_value(), b.rational_value(), a.left(), a, b);
    }
  }
  // With the number in front, the second factor is no longer a Rational, so the call cannot come
  // back here with the same pair.
  return simplify_product(std::move(b), std::move(a));
}

// A rational a times a product b.
SymExpr coefficient_into_product(SymExpr a, SymExpr b) {
  if (b.left().kind() == SymKind::Rational)
    return scaled(a.rational_value(), b.left().rational_value(), b.right(), a, b);
  if (b.right().kind() == SymKind::Rational)
    return scaled(a.rational_value(), b.right().rational_value(), b.left(), a, b);
  // Without a coefficient inside b there is nothing to fold, and 3·(x·y) is already in its final
  // form.
  return mul(std::move(a), std::move(b));
}

// Two products: both with a rational coefficient combine, otherwise they stay.
SymExpr product_of_products(SymExpr a, SymExpr b) {
  const auto left = rational_factor(a);
  const auto right = rational_factor(b);
  if (!left || !right || !exact_product_fits(*left->coefficient, *right->coefficient))
    return mul(std::move(a), std::move(b));
  // (2·x)·(3·x) multiplies the rests to x^2 and then puts 6 in front. Products without a rational
  // coefficient, such as (x·y)·(x·z), were kept as they are above.
  SymExpr rest = simplify_product(*left->rest, *right->rest);
  return simplify_product(SymExpr::rational(*left->coefficient * *right->coefficient), std::move(rest));
}

std::optional<SymExpr> product_of_variables(const SymExpr& a, const SymExpr& b) {
  if (a.kind() != SymKind::Var || b.kind() != SymKind::Var) return std::nullopt;
  if (is_imaginary_unit(a) && is_imaginary_unit(b)) return SymExpr::integer(-1);
  if (a.var_name() == b.var_name()) return SymExpr::binary(SymKind::Pow, a, SymExpr::integer(2));
  // Names are put in ascending order, so y·x and x·y give the same tree. A pair already in order
  // returns none and is wrapped unchanged at the end of simplify_product.
  if (a.var_name() > b.var_name()) return mul(b, a);
  return std::nullopt;
}

// √r·√s = √(r·s) holds here because match_scaled_sqrt accepts positive radicands alone. For 2√3·√6
// the root of 18 is 3√2, and the coefficient 2 makes it 6√2.
std::optional<SymExpr> product_of_roots(const SymExpr& a, const SymExpr& b) {
  const auto left = match_scaled_sqrt(a);
  if (!left) return std::nullopt;
  const auto right = match_scaled_sqrt(b);
  if (!right || !exact_product_fits(left->radicand, right->radicand) ||
      !exact_product_fits(left->coefficient, right->coefficient)) {
    return std::nullopt;
  }
  SymExpr root = sqrt_of_rational(left->radicand * right->radicand);
  const mpq_class c = left->coefficient * right->coefficient;
  if (c == 1) return root;
  return simplify_product(SymExpr::rational(c), std::move(root));
}

// Two multiples of the imaginary unit: its square folds, so "2i * i" is -2 as "2i * 3i" is -6.
std::optional<SymExpr> product_of_imaginaries(const SymExpr& a, const SymExpr& b) {
  const auto left = imaginary_coefficient(a);
  if (!left) return std::nullopt;
  const auto right = imaginary_coefficient(b);
  if (!right || !exact_product_fits(*left, *right)) return std::nullopt;
  return SymExpr::rational(-(*left * *right));
}

// The factor beside a lone imaginary unit at the top of a product: 2√2·i gives 2√2, i gives 1.
std::optional<SymExpr> beside_imaginary_unit(const SymExpr& e) {
  if (is_imaginary_unit(e)) return SymExpr::integer(1);
  if (e.kind() != SymKind::Mul) return std::nullopt;
  // The other factor must be free of the unit, so that exactly one is taken from each side and the
  // two make a single -1.
  if (is_imaginary_unit(e.right()) && !contains_imaginary_unit(e.left())) return e.left();
  if (is_imaginary_unit(e.left()) && !contains_imaginary_unit(e.right())) return e.right();
  return std::nullopt;
}

// Two products that each hold the imaginary unit once: its square folds whatever stands beside it,
// so √(-8)·i is -2√2 and √(-8)·√(-8) is -8.
std::optional<SymExpr> product_of_imaginary_multiples(const SymExpr& a, const SymExpr& b) {
  auto left = beside_imaginary_unit(a);
  if (!left) return std::nullopt;
  auto right = beside_imaginary_unit(b);
  if (!right) return std::nullopt;
  return negate_simplified(simplify_product(std::move(*left), std::move(*right)));
}

bool is_sum(const SymExpr& e) {
  return e.kind() == SymKind::Add || e.kind() == SymKind::Sub;
}

}  // namespace

// The order of the tests matters. Pairs of numbers go first, so at most one factor is a number
// afterwards. Zero, one and minus one come next, and a Float zero beside a symbolic factor also
// gives the exact 0. The imaginary rules precede the coefficient rules because (2·i)·i would
// otherwise match none of them and stay unfolded.
SymExpr simplify_product(SymExpr a, SymExpr b) {
  if (auto folded = multiply_numbers(a, b)) return std::move(*folded);
  if ((!a.is_number() && is_zero_number(b)) || (!b.is_number() && is_zero_number(a)))
    return SymExpr::integer(0);
  if (sym_is_one(a)) return b;
  if (sym_is_one(b)) return a;
  if (is_rational_value(a, -1) || is_float_minus_one(a)) return negate_simplified(std::move(b));
  if (is_rational_value(b, -1) || is_float_minus_one(b)) return negate_simplified(std::move(a));
  if (auto product = product_of_imaginaries(a, b)) return std::move(*product);
  if (auto product = product_of_imaginary_multiples(a, b)) return std::move(*product);
  if (b.kind() == SymKind::Rational) return coefficient_to_front(std::move(a), std::move(b));
  if (a.kind() == SymKind::Rational && b.kind() == SymKind::Mul)
    return coefficient_into_product(std::move(a), std::move(b));
  // The sign is taken off so that the rules below see the bare factor, then applied to the
  // finished product.
  if (a.kind() == SymKind::Neg) return negate_simplified(simplify_product(a.take_arg(), std::move(b)));
  if (b.kind() != SymKind::Var) {
    if (a.kind() == SymKind::Mul && b.kind() == SymKind::Mul)
      return product_of_products(std::move(a), std::move(b));
    if (b.kind() == SymKind::Neg) return negate_simplified(simplify_product(std::move(a), b.take_arg()));
  }
  if (auto product = product_of_variables(a, b)) return std::move(*product);
  if (auto product = product_of_roots(a, b)) return std::move(*product);
  // Sums are multiplied out when the imaginary unit is present, so that its squares can fold: (1 +
  // i)·(2 + i) is 1 + 3i. A product like (x + 1)·(x + 2) keeps its factors, as does one the
  // bounded expansion declines.
  if ((is_sum(a) || is_sum(b)) && (contains_imaginary_unit(a) || contains_imaginary_unit(b))) {
    if (auto expanded = expand_product_bounded(a, b)) return std::move(*expanded);
  }
  return mul(std::move(a), std::move(b));
}

}  // namespace kiv
