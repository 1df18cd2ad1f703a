/*
 * Simplifies an expression tree from the leaves up. simplify_expr simplifies the operands of a
 * node and then hands them to the rule for its kind, so the rules here receive operands that are
 * already simplified. Sums take a separate path: simplify_part and simplify_chain call each other
 * and gather terms in a SumPart, which becomes a tree once, at the end. Square roots split off
 * their square part and may come back as a product with a coefficient or with the imaginary unit.
 */
#include "kiv/engine/core/symbolic/simplify.h"

#include <cmath>
#include <vector>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/core/symbolic/term_sum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

SumPart simplify_part(const SymExpr& expr);

// A sum is a left chain: the chain is walked in a loop and folded from its first term, each step
// merging the next simplified term into the collected sum.
SumPart simplify_chain(const SymExpr& expr) {
  // The spine is filled from the outermost node inwards and read backwards. For a - b + c it holds
  // the Add, then the Sub; the part starts as a, then takes b subtracted, then c added.
  std::vector<const SymExpr*> spine;
  const SymExpr* node = &expr;
  while (node->kind() == SymKind::Add || node->kind() == SymKind::Sub) {
    spine.push_back(node);
    node = &node->left();
  }
  SumPart part = simplify_part(*node);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    part.combine(simplify_part((*it)->right()), (*it)->kind() == SymKind::Sub);
  }
  return part;
}

// Outer negations are peeled off in a loop and applied to the collected part afterwards. What then
// remains is a sum, which goes to simplify_chain, or another kind, which goes to simplify_expr. A
// sum or negation must not be passed to simplify_expr from here, because it would come straight
// back through simplify_sum_node and recurse without end.
SumPart simplify_part(const SymExpr& expr) {
  const SymExpr* node = &expr;
  size_t negations = 0;
  while (node->kind() == SymKind::Neg) {
    ++negations;
    node = &node->arg();
  }
  SumPart part = node->kind() == SymKind::Add || node->kind() == SymKind::Sub
                     ? simplify_chain(*node)
                     : SumPart::tree(simplify_expr(*node));
  for (size_t i = 0; i < negations; ++i) part.negate();
  return part;
}

}  // namespace

SymExpr simplify_sum_node(const SymExpr& expr) {
  return simplify_part(expr).to_tree();
}

bool is_float_zero(const SymExpr& e) {
  return e.kind() == SymKind::Float && std::fabs(e.float_value()) < 1e-14;
}

// A Float within 1e-14 of zero counts as zero, but a Rational has to be exactly zero.
bool is_zero_number(const SymExpr& e) {
  return is_float_zero(e) || (e.kind() == SymKind::Rational && sgn(e.rational_value()) == 0);
}

bool is_rational_value(const SymExpr& e, long value) {
  return e.kind() == SymKind::Rational && e.rational_value() == value;
}

SymExpr simplify_expr(const SymExpr& expr) {
  switch (expr.kind()) {
    case SymKind::Float:
    case SymKind::Rational:
    case SymKind::Var: return expr;
    case SymKind::Add:
    case SymKind::Sub:
    case SymKind::Neg: return simplify_sum_node(expr);
    case SymKind::Mul: {
      SymExpr a = simplify_expr(expr.left());
      return simplify_product(std::move(a), simplify_expr(expr.right()));
    }
    case SymKind::Div: {
      SymExpr n = simplify_expr(expr.left());
      return simplify_quotient(std::move(n), simplify_expr(expr.right()));
    }
    case SymKind::Pow: {
      SymExpr base = simplify_expr(expr.left());
      return simplify_power(std::move(base), simplify_expr(expr.right()));
    }
    case SymKind::Sqrt:
      // A rational radicand is simplified as it stands: read in place, not copied first.
      if (expr.arg().kind() == SymKind::Rational) return sqrt_of_rational(expr.arg().rational_value());
      return simplify_sqrt(simplify_expr(expr.arg()));
    // The kinds not listed above are read as functions of one argument.
    default: return simplify_function(expr.kind(), simplify_expr(expr.arg()));
  }
}

// An exact value is tried first, then a floating one for a Float argument; otherwise the function
// stays in the tree around its simplified argument.
SymExpr simplify_function(SymKind kind, SymExpr x) {
  if (kind == SymKind::Sin || kind == SymKind::Cos || kind == SymKind::Tan) {
    if (auto k = pi_multiple(x)) {
      auto exact = kind == SymKind::Sin   ? exact_sin_value(*k)
                   : kind == SymKind::Cos ? exact_cos_value(*k)
                                          : exact_tan_value(*k);
      // A multiple of π without an exact value, or a tangent at its pole, falls through to the
      // tests below.
      if (exact) return std::move(*exact);
    }
    if (x.kind() == SymKind::Float) {
      const double v = x.float_value();
      return SymExpr::number(kind == SymKind::Sin   ? std::sin(v)
                             : kind == SymKind::Cos ? std::cos(v)
                                                    : std::tan(v));
    }
    return SymExpr::unary(kind, std::move(x));
  }
  if (kind == SymKind::Exp && x.kind() == SymKind::Float) return SymExpr::number(std::exp(x.float_value()));
  // ln(e) = 1: the constant e is a name, exact, not a float.
  if (kind == SymKind::Ln && x.kind() == SymKind::Var && x.var_name() == "e") return SymExpr::integer(1);
  // The logarithm of a Float that is zero, negative or NaN stays symbolic instead of turning into
  // an infinity or NaN.
  if (kind == SymKind::Ln && x.kind() == SymKind::Float && x.float_value() > 0) {
    return SymExpr::number(std::log(x.float_value()));
  }
  return SymExpr::unary(kind, std::move(x));
}

// Uses √(n/d) = √(n·d)/d, so no root is left in the denominator. For 8/3, the 8 splits into 2²·2
// and the 3 into 1²·3, which gives coefficient 2/3 and radicand 2·3 = 6, that is 2/3·√6.
SymExpr sqrt_of_rational(const mpq_class& q) {
  if (sgn(q) == 0) return SymExpr::integer(0);
  if (sgn(q) < 0) {
    // The recursive call gets a positive number, so it goes one level deep: √(-8) is 2√2 times i.
    return simplify_product(sqrt_of_rational(-q), SymExpr::var("i"));
  }
  auto [root_num, rest_num] = factor_bigint(q.get_num());
  mpq_class coefficient;
  mpz_class radicand;
  if (q.get_den() == 1) {
    // Most radicands are whole: the denominator 1 splits into nothing.
    coefficient = std::move(root_num);
    radicand = std::move(rest_num);
  } else {
    const auto [root_den, rest_den] = factor_bigint(q.get_den());
    coefficient = mpq_class(root_num, root_den * rest_den);
    coefficient.canonicalize();
    // A reduced fraction has no prime in both parts, so multiplying the two rests creates no new
    // square factor.
    radicand = rest_num * rest_den;
  }
  if (radicand == 1) return SymExpr::rational(std::move(coefficient));
  SymExpr root = SymExpr::unary(SymKind::Sqrt, SymExpr::rational(mpq_class(radicand)));
  if (coefficient == 1) return root;
  return SymExpr::binary(SymKind::Mul, SymExpr::rational(std::move(coefficient)), std::move(root));
}

SymExpr simplify_sqrt(SymExpr x) {
  if (x.kind() == SymKind::Rational) return sqrt_of_rational(x.rational_value());
  if (x.kind() != SymKind::Float) return SymExpr::unary(SymKind::Sqrt, std::move(x));
  const double v = x.float_value();
  if (v < 0) return simplify_product(simplify_sqrt(SymExpr::number(-v)), SymExpr::var("i"));
  // Infinity and NaN have no rational value, so they stay floating. A finite Float becomes exact:
  // 0.25 gives 1/2.
  if (!std::isfinite(v)) return SymExpr::number(std::sqrt(v));
  // Integral floats up to 1e15 and every other finite float become their exact value.
  return sqrt_of_rational(bigrat_from_double(v));
}

}  // namespace kiv
