/*
 * Takes sums and products apart into plain data, builds them back in one settled form, and reads
 * trees as rational multiples of a square root. A sum goes through collect_terms into a flat list
 * of terms, which build_sum can merge by way of TermSum. A product goes through collect_var_powers
 * into a map from name to exponent, and monomial_from_powers sorts that map back into a product;
 * normalize_monomial runs both steps. A tree that fits no pattern is answered with false, an empty
 * optional or the tree itself.
 */
#include "kiv/engine/core/symbolic/like_terms.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/term_sum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Accepts a positive Rational, or a Float that is positive, finite and whole: Float 8.0 gives the
// exact 8, while Float 2.5 gives none although the Rational 5/2 is accepted.
std::optional<mpq_class> radicand_of(const SymExpr& e) {
  if (e.kind() == SymKind::Rational) {
    if (sgn(e.rational_value()) > 0) return e.rational_value();
    return std::nullopt;
  }
  if (e.kind() == SymKind::Float) {
    const double x = e.float_value();
    if (x > 0 && std::isfinite(x) && x == std::trunc(x)) return mpq_class(bigint_from_double(x));
  }
  return std::nullopt;
}

}  // namespace

void collect_terms(const SymExpr& expr, const mpq_class& coefficient, std::vector<SymTerm>& terms) {
  // Depth first, left before right, with an explicit stack: sums may be long chains.
  std::vector<std::pair<const SymExpr*, mpq_class>> pending;
  pending.emplace_back(&expr, coefficient);
  while (!pending.empty()) {
    // The entry is moved out first, because pop_back destroys it and the pushes below may
    // reallocate the stack.
    auto [node, c] = std::move(pending.back());
    pending.pop_back();
    switch (node->kind()) {
      case SymKind::Add:
        pending.emplace_back(&node->right(), c);
        pending.emplace_back(&node->left(), std::move(c));
        break;
      case SymKind::Sub:
        // The sign is carried down with the coefficient: a - (b - d) with coefficient 1 gives a 1,
        // b -1 and d 1. The right child is pushed first so that the left one is popped first.
        pending.emplace_back(&node->right(), -c);
        pending.emplace_back(&node->left(), std::move(c));
        break;
      case SymKind::Neg: pending.emplace_back(&node->arg(), -c); break;
      default: {
        SymTerm term = split_coefficient(*node);
        if (exact_product_fits(term.coefficient, c)) {
          term.coefficient *= c;
          terms.push_back(std::move(term));
        } else {
          // Too large to fold: the node goes in whole, its own coefficient still inside, so the
          // value of the sum is unchanged.
          terms.push_back(SymTerm{std::move(c), *node});
        }
        break;
      }
    }
  }
}

SymExpr build_sum(std::vector<SymTerm> terms) {
  TermSum sum;
  for (SymTerm& term : terms) sum.add(term.coefficient, std::move(term.expr));
  sum.close_step();
  return sum.build();
}

bool sym_is_one(const SymExpr& expr) {
  if (expr.kind() == SymKind::Rational)
    return expr.rational_value().get_num() == expr.rational_value().get_den();
  if (expr.kind() == SymKind::Float) return std::fabs(expr.float_value() - 1.0) < 1e-14;
  return false;
}

// A product holding a plain number, such as 2·x, fails the collection and comes back as it was,
// while x·y·x becomes x^2·y.
SymExpr normalize_monomial(const SymExpr& expr) {
  MonomialPowers powers;
  if (!collect_var_powers(expr, powers) || powers.empty()) return expr;
  return monomial_from_powers(powers);
}

// On false, `powers` may already hold some of the factors, so the caller has to discard it.
bool collect_var_powers(const SymExpr& expr, MonomialPowers& powers) {
  std::vector<const SymExpr*> pending{&expr};
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    if (node->kind() == SymKind::Mul) {
      pending.push_back(&node->right());
      pending.push_back(&node->left());
      continue;
    }
    if (node->kind() == SymKind::Var) {
      powers[node->var_name()] += 1;
      continue;
    }
    if (node->kind() != SymKind::Pow || node->left().kind() != SymKind::Var) return false;
    const SymExpr& exponent = node->right();
    mpq_class value;
    if (exponent.kind() == SymKind::Rational) {
      value = exponent.rational_value();
    } else if (exponent.kind() == SymKind::Float && std::isfinite(exponent.float_value())) {
      value = bigrat_from_double(exponent.float_value());
    } else {
      return false;
    }
    // A new name starts at exponent 0. The product test also serves as the size limit for the
    // addition, since the denominator of a sum can grow to the product of both denominators.
    mpq_class& entry = powers[node->left().var_name()];
    if (!exact_product_fits(entry, value)) return false;
    entry += value;
  }
  return true;
}

SymExpr monomial_from_powers(const MonomialPowers& powers) {
  std::vector<std::pair<std::string, mpq_class>> entries;
  for (const auto& [name, exponent] : powers) {
    if (sgn(exponent) != 0) entries.emplace_back(name, exponent);
  }
  if (entries.empty()) return SymExpr::integer(1);
  // The map has no fixed iteration order; sorting makes equal monomials come out as equal trees.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto factor = [](std::pair<std::string, mpq_class>& entry) {
    if (entry.second == 1) return SymExpr::var(std::move(entry.first));
    return SymExpr::binary(SymKind::Pow, SymExpr::var(std::move(entry.first)),
                           SymExpr::rational(std::move(entry.second)));
  };
  SymExpr product = factor(entries.front());
  for (size_t i = 1; i < entries.size(); ++i) {
    product = SymExpr::binary(SymKind::Mul, std::move(product), factor(entries[i]));
  }
  return product;
}

// Negations and divisions are followed recursively, but a product must pair a Rational directly
// with a Sqrt. -(3·√2)/4 gives coefficient -3/4 and radicand 2. The radicand is not reduced: √8
// gives 1 and 8.
std::optional<ScaledSqrt> match_scaled_sqrt(const SymExpr& expr) {
  switch (expr.kind()) {
    case SymKind::Sqrt:
      if (auto n = radicand_of(expr.arg())) return ScaledSqrt{mpq_class(1), std::move(*n)};
      return std::nullopt;
    case SymKind::Neg: {
      auto inner = match_scaled_sqrt(expr.arg());
      if (inner) inner->coefficient = -inner->coefficient;
      return inner;
    }
    case SymKind::Mul: {
      const SymExpr& a = expr.left();
      const SymExpr& b = expr.right();
      const SymExpr* root = nullptr;
      const SymExpr* scale = nullptr;
      if (a.kind() == SymKind::Sqrt && b.kind() == SymKind::Rational) {
        root = &a;
        scale = &b;
      } else if (a.kind() == SymKind::Rational && b.kind() == SymKind::Sqrt) {
        root = &b;
        scale = &a;
      } else {
        return std::nullopt;
      }
      if (auto n = radicand_of(root->arg())) return ScaledSqrt{scale->rational_value(), std::move(*n)};
      return std::nullopt;
    }
    case SymKind::Div: {
      // c·√r / q, as the exact sines are written (√2/2).
      const SymExpr& divisor = expr.right();
      if (divisor.kind() != SymKind::Rational || sgn(divisor.rational_value()) == 0) return std::nullopt;
      auto inner = match_scaled_sqrt(expr.left());
      if (inner) inner->coefficient /= divisor.rational_value();
      return inner;
    }
    default: return std::nullopt;
  }
}

}  // namespace kiv
