#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

SymExpr div(SymExpr n, SymExpr d) {
  return SymExpr::binary(SymKind::Div, std::move(n), std::move(d));
}

// A Float or a non-number over a non-zero rational becomes coefficient × rest.
SymExpr divide_by_rational(SymExpr n, SymExpr d) {
  const mpq_class& divisor = d.rational_value();
  // A NaN or an infinity has no exact coefficient: it is divided as a float.
  if (n.kind() == SymKind::Float && !std::isfinite(n.float_value())) {
    return SymExpr::number(n.float_value() / bigrat_to_double(divisor));
  }
  SymTerm split = split_coefficient(n);
  if (!exact_product_fits(split.coefficient, divisor)) return div(std::move(n), std::move(d));
  mpq_class q = split.coefficient / divisor;
  if (sym_is_one(split.expr)) return SymExpr::rational(std::move(q));
  if (q == 1) return std::move(split.expr);
  if (q == -1) return SymExpr::unary(SymKind::Neg, std::move(split.expr));
  return SymExpr::binary(SymKind::Mul, SymExpr::rational(std::move(q)), std::move(split.expr));
}

std::optional<SymExpr> quotient_of_roots(const SymExpr& n, const SymExpr& d) {
  // A rational over a root is the rational times √1: 1/√2 comes out as √2/2.
  const auto top = n.kind() == SymKind::Rational && d.kind() != SymKind::Rational
                       ? std::optional<ScaledSqrt>(ScaledSqrt{n.rational_value(), mpq_class(1)})
                       : match_scaled_sqrt(n);
  if (!top) return std::nullopt;
  const auto bottom = match_scaled_sqrt(d);
  if (!bottom) return std::nullopt;
  if (sgn(bottom->coefficient) == 0 || sgn(bottom->radicand) == 0 ||
      !exact_product_fits(top->radicand, bottom->radicand) ||
      !exact_product_fits(top->coefficient, bottom->coefficient)) {
    return div(n, d);
  }
  SymExpr root = sqrt_of_rational(top->radicand / bottom->radicand);
  const mpq_class c = top->coefficient / bottom->coefficient;
  if (c == 1) return root;
  return simplify_product(SymExpr::rational(c), std::move(root));
}

SymExpr imaginary_part_node(const mpq_class& qi) {
  if (qi == 1) return SymExpr::var("i");
  if (qi == -1) return SymExpr::unary(SymKind::Neg, SymExpr::var("i"));
  return SymExpr::binary(SymKind::Mul, SymExpr::rational(qi), SymExpr::var("i"));
}

// n ÷ (re + im·i): multiplied by the conjugate over re² + im², kept as a quotient unless the parts
// come out whole.
SymExpr divide_by_complex(SymExpr n, SymExpr d) {
  const auto parts = split_complex_rational(d);
  if (!parts) return div(std::move(n), std::move(d));
  const auto& [re, im] = *parts;
  if (!exact_product_fits(re, re) || !exact_product_fits(im, im)) return div(std::move(n), std::move(d));
  const mpq_class m = re * re + im * im;
  if (sgn(m) == 0) return div(std::move(n), std::move(d));
  SymExpr conjugate =
      simplify_expr(SymExpr::binary(SymKind::Sub, SymExpr::rational(re),
                                    SymExpr::binary(SymKind::Mul, SymExpr::rational(im), SymExpr::var("i"))));
  SymExpr product =
      simplify_expr(expand_products(SymExpr::binary(SymKind::Mul, std::move(n), std::move(conjugate))));
  if (product.kind() == SymKind::Rational) {
    if (!exact_product_fits(product.rational_value(), m))
      return div(std::move(product), SymExpr::rational(m));
    return SymExpr::rational(product.rational_value() / m);
  }
  if (m == 1) return product;
  const auto split = split_complex_rational(product);
  if (!split || !exact_product_fits(split->first, m) || !exact_product_fits(split->second, m)) {
    return div(std::move(product), SymExpr::rational(m));
  }
  const mpq_class qr = split->first / m;
  const mpq_class qi = split->second / m;
  if (!bigrat_is_integer(qr) || !bigrat_is_integer(qi)) return div(std::move(product), SymExpr::rational(m));
  const bool has_real = sgn(qr) != 0;
  const bool has_imaginary = sgn(qi) != 0;
  if (has_real && has_imaginary) {
    return SymExpr::binary(SymKind::Add, SymExpr::rational(qr), imaginary_part_node(qi));
  }
  if (has_real) return SymExpr::rational(qr);
  if (has_imaginary) return imaginary_part_node(qi);
  return SymExpr::integer(0);
}

// The nodes of the tree, counted up to `limit`: more than `limit` when it has more.
size_t nodes_up_to(const SymExpr& expr, size_t limit) {
  size_t count = 0;
  // The left spine is walked in place; only right children wait, in a few slots of their own and
  // in a list only past them: the quotients of a long chain ask this of every small tree.
  constexpr size_t kSlots = 32;
  std::array<const SymExpr*, kSlots> slots;
  size_t waiting = 0;
  std::vector<const SymExpr*> more;
  const SymExpr* node = &expr;
  while (node && count <= limit) {
    ++count;
    if (node->is_binary()) {
      if (waiting < kSlots) {
        slots[waiting++] = &node->right();
      } else {
        more.push_back(&node->right());
      }
      node = &node->left();
    } else if (node->is_unary()) {
      node = &node->arg();
    } else if (!more.empty()) {
      node = more.back();
      more.pop_back();
    } else if (waiting > 0) {
      node = slots[--waiting];
    } else {
      node = nullptr;
    }
  }
  return count;
}

// Two terms of the same X differ in size by their numeric factors only: a numerator far larger
// than the denominator (the chain of "1 / a / b / …" over its last name) is not split again at
// every quotient of the chain.
bool comparable_sizes(const SymExpr& n, const SymExpr& d) {
  constexpr size_t kMostNodes = 4096;
  const size_t bottom = nodes_up_to(d, kMostNodes);
  if (bottom > kMostNodes) return false;
  const size_t top = nodes_up_to(n, 4 * bottom + 16);
  return top <= 4 * bottom + 16 && bottom <= 4 * top + 16;
}

// A variable's name, not the imaginary unit.
bool is_plain_name(const SymExpr& e) {
  return e.kind() == SymKind::Var && !is_imaginary_unit(e);
}

// c·X over k·X, the same X on both sides ("30π/π"): the ratio of the coefficients.
std::optional<SymExpr> ratio_of_like_terms(const SymExpr& n, const SymExpr& d) {
  if (n.kind() == SymKind::Float || d.kind() == SymKind::Float) return std::nullopt;
  // A quotient by a name is c·(A / b), never c·b: each step of a chain "1 / a / b / …" is told so
  // without counting the chain's nodes.
  if (is_plain_name(d) && n.kind() == SymKind::Div && is_plain_name(n.right())) return std::nullopt;
  if (!comparable_sizes(n, d)) return std::nullopt;
  SymTerm top = split_coefficient(n);
  SymTerm bottom = split_coefficient(d);
  if (sym_is_one(top.expr) || sgn(bottom.coefficient) == 0 || !symbolic_node_eq(top.expr, bottom.expr) ||
      !exact_product_fits(top.coefficient, bottom.coefficient)) {
    return std::nullopt;
  }
  return SymExpr::rational(top.coefficient / bottom.coefficient);
}

}  // namespace

SymExpr simplify_quotient(SymExpr n, SymExpr d) {
  if (n.kind() == SymKind::Float && d.kind() == SymKind::Float) {
    if (std::fabs(d.float_value()) > 1e-14) return SymExpr::number(n.float_value() / d.float_value());
    return div(std::move(n), std::move(d));
  }
  if (n.kind() == SymKind::Rational && d.kind() == SymKind::Rational) {
    if (sgn(d.rational_value()) == 0 || !exact_product_fits(n.rational_value(), d.rational_value())) {
      return div(std::move(n), std::move(d));
    }
    return SymExpr::rational(n.rational_value() / d.rational_value());
  }
  const bool d_nonzero_rational = d.kind() == SymKind::Rational && sgn(d.rational_value()) != 0;
  if (d_nonzero_rational && n.kind() != SymKind::Rational)
    return divide_by_rational(std::move(n), std::move(d));
  if (is_float_zero(n) && (!d.is_number() || d.kind() == SymKind::Rational)) return SymExpr::integer(0);
  if (n.kind() == SymKind::Rational && sgn(n.rational_value()) == 0 &&
      (!d.is_number() || d.kind() == SymKind::Float)) {
    return SymExpr::integer(0);
  }
  if (sym_is_one(d)) return n;
  if (auto roots = quotient_of_roots(n, d)) return std::move(*roots);
  if (contains_imaginary_unit(d)) return divide_by_complex(std::move(n), std::move(d));
  if (symbolic_node_eq(n, d)) return SymExpr::integer(1);
  if (auto ratio = ratio_of_like_terms(n, d)) return std::move(*ratio);
  return div(std::move(n), std::move(d));
}

}  // namespace kiv
