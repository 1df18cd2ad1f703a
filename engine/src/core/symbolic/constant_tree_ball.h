#pragma once

// The one walk of a tree without variables on Arb's balls, real (arb) or complex (acb): each node
// takes the same step on either kind of ball, and only a leaf tells them apart. For the sources of
// the core layer that compute constant trees; no header of a layer above includes this one.

#include <acb.h>

#include <cmath>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Arb's functions for one kind of ball, by the names the walk uses.
template <typename B>
struct TreeBallSteps;

template <>
struct TreeBallSteps<arb_struct> {
  using Temp = Ball;
  static constexpr auto add = arb_add;
  static constexpr auto sub = arb_sub;
  static constexpr auto mul = arb_mul;
  static constexpr auto div = arb_div;
  static constexpr auto pow = arb_pow;
  static constexpr auto neg = arb_neg;
  static constexpr auto sin = arb_sin;
  static constexpr auto cos = arb_cos;
  static constexpr auto tan = arb_tan;
  static constexpr auto exp = arb_exp;
  static constexpr auto log = arb_log;
  static constexpr auto sqrt = arb_sqrt;
  static arb_ptr real_part(arb_ptr x) { return x; }
  // A real tree names no imaginary unit.
  static bool set_imaginary_unit(arb_ptr, const std::string&) { return false; }
  // A float inside a tree stands for a number its double may round: it is known to a unit in its
  // last place.
  static bool set_float(arb_ptr out, double x, slong) {
    arb_set_d(out, x);
    Ball error;
    arb_set_d(error.get(), std::fabs(x));
    arb_mul_2exp_si(error.get(), error.get(), -52);
    arb_add_error(out, error.get());
    return true;
  }
};

template <>
struct TreeBallSteps<acb_struct> {
  using Temp = ComplexBall;
  static constexpr auto add = acb_add;
  static constexpr auto sub = acb_sub;
  static constexpr auto mul = acb_mul;
  static constexpr auto div = acb_div;
  static constexpr auto pow = acb_pow;
  static constexpr auto neg = acb_neg;
  static constexpr auto sin = acb_sin;
  static constexpr auto cos = acb_cos;
  static constexpr auto tan = acb_tan;
  static constexpr auto exp = acb_exp;
  static constexpr auto log = acb_log;
  static constexpr auto sqrt = acb_sqrt;
  static arb_ptr real_part(acb_ptr z) {
    acb_zero(z);
    return acb_realref(z);
  }
  static bool set_imaginary_unit(acb_ptr out, const std::string& name) {
    if (!is_imaginary_unit_name(name)) return false;
    acb_onei(out);
    return true;
  }
  // A float inside a tree was computed in doubles (asin(1 + i) in sin(asin(1 + i))), to no bound a
  // ball could claim: such a tree is left to the doubles.
  static bool set_float(acb_ptr, double, slong) { return false; }
};

// out = out op right for a node of two operands (+, −, ×, ÷, and a power for any other).
template <typename B>
void constant_tree_binary_step(SymKind kind, B* out, const B* right, slong bits) {
  using Steps = TreeBallSteps<B>;
  switch (kind) {
    case SymKind::Add: Steps::add(out, out, right, bits); break;
    case SymKind::Sub: Steps::sub(out, out, right, bits); break;
    case SymKind::Mul: Steps::mul(out, out, right, bits); break;
    case SymKind::Div: Steps::div(out, out, right, bits); break;
    default: Steps::pow(out, out, right, bits); break;
  }
}

// out = f(out) for a node of one operand (a square root for any kind not named).
template <typename B>
void constant_tree_unary_step(SymKind kind, B* out, slong bits) {
  using Steps = TreeBallSteps<B>;
  switch (kind) {
    case SymKind::Neg: Steps::neg(out, out); break;
    case SymKind::Sin: Steps::sin(out, out, bits); break;
    case SymKind::Cos: Steps::cos(out, out, bits); break;
    case SymKind::Tan: Steps::tan(out, out, bits); break;
    case SymKind::Exp: Steps::exp(out, out, bits); break;
    case SymKind::Ln: Steps::log(out, out, bits); break;
    default: Steps::sqrt(out, out, bits); break;
  }
}

// A leaf: a float as its kind of ball takes one, a rational, e, π, and i where the ball is complex.
template <typename B>
bool set_constant_leaf(const SymExpr& expr, B* out, slong bits) {
  using Steps = TreeBallSteps<B>;
  if (expr.kind() == SymKind::Float) return Steps::set_float(out, expr.float_value(), bits);
  arb_ptr re = Steps::real_part(out);
  if (expr.kind() == SymKind::Rational) {
    set_ball_rational(re, expr.rational_value(), bits);
    return true;
  }
  const std::string& name = expr.var_name();
  if (Steps::set_imaginary_unit(out, name)) return true;
  if (name == "e") {
    arb_const_e(re, bits);
  } else if (is_pi_name(name)) {
    arb_const_pi(re, bits);
  } else {
    return false;
  }
  return true;
}

// The tree's value into `out` at `bits`; false where it names anything but the constants its kind
// of ball holds. A part without a value leaves a ball that is not finite.
template <typename B>
bool eval_constant_tree(const SymExpr& expr, B* out, slong bits) {
  if (expr.is_binary()) {
    typename TreeBallSteps<B>::Temp right;
    if (!eval_constant_tree(expr.left(), out, bits) || !eval_constant_tree(expr.right(), right.get(), bits))
      return false;
    constant_tree_binary_step(expr.kind(), out, right.get(), bits);
    return true;
  }
  if (!expr.is_unary()) return set_constant_leaf(expr, out, bits);
  if (!eval_constant_tree(expr.arg(), out, bits)) return false;
  constant_tree_unary_step(expr.kind(), out, bits);
  return true;
}

}  // namespace kiv
