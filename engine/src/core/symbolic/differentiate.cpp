/*
 * Builds a derivative in two passes over the same tree. `measure` first predicts how many nodes
 * the result will have, and `differentiate` refuses the input when that number passes the bound.
 * Only then does `d` build the tree, handing powers to `d_power`. The counts in `measure` mirror
 * the trees that `d` and `d_power` put together, so a changed rule needs a changed count as well.
 */
#include "kiv/engine/core/symbolic/differentiate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// A derivative of exactly this many nodes is still built. A count that saturated at UINT64_MAX
// lies above the bound and is refused.
constexpr uint64_t kMaxDerivativeNodes = 200000;

SymExpr bin(SymKind kind, SymExpr a, SymExpr b) {
  return SymExpr::binary(kind, std::move(a), std::move(b));
}
SymExpr un(SymKind kind, SymExpr a) {
  return SymExpr::unary(kind, std::move(a));
}
SymExpr product_of(SymExpr a, SymExpr b) {
  return bin(SymKind::Mul, std::move(a), std::move(b));
}

// Node counts of a tree and of its derivative, saturating, so that the size is known before
// anything is built.
struct Sizes {
  uint64_t tree = 0;
  uint64_t derivative = 0;
};

// Comparing with UINT64_MAX − b before adding avoids a wraparound, which could make a huge count
// look small enough to build.
uint64_t add_sat(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
uint64_t sum_sat(std::initializer_list<uint64_t> values) {
  uint64_t total = 0;
  for (uint64_t v : values) total = add_sat(total, v);
  return total;
}

// Copied operands count at their full size, and the literal numbers are the nodes a rule adds
// around them. For x^3 the count is 5 + 1 + 1 = 7: two products, the 3, the power, x, the lowered
// exponent 2 and the derivative 1.
Sizes measure(const SymExpr& e) {
  if (!e.is_binary() && !e.is_unary()) return {1, 1};
  if (e.is_unary()) {
    const Sizes a = measure(e.arg());
    const uint64_t extra = e.kind() == SymKind::Neg    ? 1
                           : e.kind() == SymKind::Cos  ? 3
                           : e.kind() == SymKind::Tan  ? 6
                           : e.kind() == SymKind::Sqrt ? 4
                           : e.kind() == SymKind::Ln   ? 1
                                                       : 2;
    // A negation is the one unary rule whose result does not repeat the operand.
    const uint64_t copies = e.kind() == SymKind::Neg ? 0 : a.tree;
    return {add_sat(a.tree, 1), sum_sat({extra, copies, a.derivative})};
  }
  const Sizes a = measure(e.left());
  const Sizes b = measure(e.right());
  const uint64_t tree = sum_sat({1, a.tree, b.tree});
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Sub: return {tree, sum_sat({1, a.derivative, b.derivative})};
    case SymKind::Mul: return {tree, sum_sat({3, a.derivative, b.derivative, a.tree, b.tree})};
    case SymKind::Div: return {tree, sum_sat({6, a.derivative, b.derivative, a.tree, b.tree, b.tree})};
    default: break;
  }
  // A numeric exponent is tested before a numeric base, as in `d_power`, so 2^3 is counted by the
  // rule that will build it.
  if (e.right().is_number()) return {tree, sum_sat({5, a.tree, a.derivative})};
  if (e.left().is_number()) return {tree, sum_sat({6, b.tree, b.derivative})};
  // a is copied into the power, under the logarithm and as the divisor of a′/a; b into the power
  // and next to a′/a.
  return {tree, sum_sat({7, a.tree, a.tree, a.tree, b.tree, b.tree, a.derivative, b.derivative})};
}

SymExpr d(const SymExpr& e, std::string_view var);

// A numeric exponent n gives n·a^(n−1)·a′, a numeric base under any other exponent gives
// a^b·ln(a)·b′, and two non-numeric operands go through the logarithm.
SymExpr d_power(const SymExpr& e, std::string_view var) {
  const SymExpr& a = e.left();
  const SymExpr& b = e.right();
  if (b.kind() == SymKind::Float) {
    // The exponent is lowered in double arithmetic and can round; a rational exponent, handled
    // last, is lowered exactly, so 1/2 becomes −1/2.
    SymExpr lowered = bin(SymKind::Pow, a, SymExpr::number(b.float_value() - 1));
    return product_of(product_of(b, std::move(lowered)), d(a, var));
  }
  if (!b.is_number()) {
    if (a.kind() == SymKind::Float) return product_of(product_of(e, un(SymKind::Ln, a)), d(b, var));
    // Uses a^b·(b·ln a)′, leaving the rest to the product and logarithm rules of `d`: x^x gives
    // x^x·(1·ln x + x·(1/x)).
    if (!a.is_number()) return product_of(e, d(product_of(b, un(SymKind::Ln, a)), var));
    // A rational base: its logarithm is taken of the nearest double, 1.0 when there is none.
    const double q = bigrat_to_double(a.rational_value());
    const double value = std::isfinite(q) ? q : 1.0;
    return product_of(product_of(e, un(SymKind::Ln, SymExpr::number(value))), d(b, var));
  }
  SymExpr lowered = bin(SymKind::Pow, a, SymExpr::rational(b.rational_value() - 1));
  return product_of(product_of(b, std::move(lowered)), d(a, var));
}

SymExpr d(const SymExpr& e, std::string_view var) {
  switch (e.kind()) {
    case SymKind::Float:
    case SymKind::Rational: return SymExpr::integer(0);
    // Names are compared literally, and one that differs from `var` counts as a constant.
    case SymKind::Var: return SymExpr::integer(e.var_name() == var ? 1 : 0);
    case SymKind::Add:
    case SymKind::Sub: return bin(e.kind(), d(e.left(), var), d(e.right(), var));
    case SymKind::Mul:
      return bin(SymKind::Add, product_of(d(e.left(), var), e.right()),
                 product_of(e.left(), d(e.right(), var)));
    case SymKind::Div: {
      SymExpr top =
          bin(SymKind::Sub, product_of(d(e.left(), var), e.right()), product_of(e.left(), d(e.right(), var)));
      return bin(SymKind::Div, std::move(top), bin(SymKind::Pow, e.right(), SymExpr::integer(2)));
    }
    case SymKind::Pow: return d_power(e, var);
    case SymKind::Neg: return un(SymKind::Neg, d(e.arg(), var));
    case SymKind::Sin: return product_of(un(SymKind::Cos, e.arg()), d(e.arg(), var));
    case SymKind::Cos: return product_of(un(SymKind::Neg, un(SymKind::Sin, e.arg())), d(e.arg(), var));
    case SymKind::Tan: {
      SymExpr secant_squared = bin(SymKind::Div, SymExpr::integer(1),
                                   bin(SymKind::Pow, un(SymKind::Cos, e.arg()), SymExpr::integer(2)));
      return product_of(std::move(secant_squared), d(e.arg(), var));
    }
    case SymKind::Exp: return product_of(un(SymKind::Exp, e.arg()), d(e.arg(), var));
    case SymKind::Ln: return bin(SymKind::Div, d(e.arg(), var), e.arg());
    case SymKind::Sqrt:
      return bin(SymKind::Div, d(e.arg(), var), product_of(SymExpr::integer(2), un(SymKind::Sqrt, e.arg())));
  }
  return SymExpr::integer(0);
}

}  // namespace

Result<SymExpr> differentiate(const SymExpr& expr, std::string_view var) {
  if (measure(expr).derivative > kMaxDerivativeNodes) {
    return EvalError::message("Expression too large to differentiate");
  }
  return d(expr, var);
}

}  // namespace kiv
