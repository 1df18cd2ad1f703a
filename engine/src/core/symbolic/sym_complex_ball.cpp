#include "kiv/engine/core/symbolic/sym_complex_ball.h"

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/sym_eval.h"

namespace kiv {
namespace {

bool set_complex_leaf(const SymExpr& expr, acb_ptr out, slong bits) {
  acb_zero(out);
  arb_ptr re = acb_realref(out);
  switch (expr.kind()) {
    // A float inside a tree was computed in doubles (asin(1 + i) in sin(asin(1 + i))), to no bound
    // a ball could claim: such a tree is left to the doubles.
    case SymKind::Float: return false;
    case SymKind::Rational: set_ball_rational(re, expr.rational_value(), bits); return true;
    default: break;
  }
  const std::string& name = expr.var_name();
  if (is_imaginary_unit_name(name)) {
    acb_onei(out);
  } else if (name == "e") {
    arb_const_e(re, bits);
  } else if (is_pi_name(name)) {
    arb_const_pi(re, bits);
  } else {
    return false;
  }
  return true;
}

// The tree's value into `out` at `bits`; false where it names anything but i, e and π.
bool eval_complex_ball(const SymExpr& expr, acb_ptr out, slong bits) {
  if (!expr.is_binary() && !expr.is_unary()) return set_complex_leaf(expr, out, bits);
  if (expr.is_binary()) {
    ComplexBall right;
    if (!eval_complex_ball(expr.left(), out, bits) || !eval_complex_ball(expr.right(), right.get(), bits))
      return false;
    switch (expr.kind()) {
      case SymKind::Add: acb_add(out, out, right.get(), bits); break;
      case SymKind::Sub: acb_sub(out, out, right.get(), bits); break;
      case SymKind::Mul: acb_mul(out, out, right.get(), bits); break;
      case SymKind::Div: acb_div(out, out, right.get(), bits); break;
      default: acb_pow(out, out, right.get(), bits); break;
    }
    return true;
  }
  if (!eval_complex_ball(expr.arg(), out, bits)) return false;
  switch (expr.kind()) {
    case SymKind::Neg: acb_neg(out, out); break;
    case SymKind::Sin: acb_sin(out, out, bits); break;
    case SymKind::Cos: acb_cos(out, out, bits); break;
    case SymKind::Tan: acb_tan(out, out, bits); break;
    case SymKind::Exp: acb_exp(out, out, bits); break;
    case SymKind::Ln: acb_log(out, out, bits); break;
    default: acb_sqrt(out, out, bits); break;
  }
  return true;
}

bool eval_line_tree(const ComplexLineTree& tree, acb_ptr out, slong bits) {
  using Op = ComplexLineTree::Op;
  if (tree.op == Op::Leaf) return tree.leaf && eval_complex_ball(*tree.leaf, out, bits);
  if (tree.args.empty() || !eval_line_tree(tree.args[0], out, bits)) return false;
  if (tree.args.size() == 2) {
    ComplexBall right;
    if (!eval_line_tree(tree.args[1], right.get(), bits)) return false;
    switch (tree.op) {
      case Op::Add: acb_add(out, out, right.get(), bits); return true;
      case Op::Sub: acb_sub(out, out, right.get(), bits); return true;
      case Op::Mul: acb_mul(out, out, right.get(), bits); return true;
      case Op::Div: acb_div(out, out, right.get(), bits); return true;
      case Op::Pow: acb_pow(out, out, right.get(), bits); return true;
      default: return false;
    }
  }
  switch (tree.op) {
    case Op::Neg: acb_neg(out, out); return true;
    case Op::Conj: acb_conj(out, out); return true;
    case Op::Abs: {
      Ball size;
      acb_abs(size.get(), out, bits);
      arb_swap(acb_realref(out), size.get());
      break;
    }
    case Op::Re: break;
    case Op::Im: arb_swap(acb_realref(out), acb_imagref(out)); break;
    default: return false;
  }
  arb_zero(acb_imagref(out));
  return true;
}

// Whether a part still holds zero at the most bits in a ball too wide to call it zero: e^(10^100000·i)
// has no place in the turn to tell its parts by.
bool holds_zero_widely(acb_srcptr z) {
  for (arb_srcptr part : {acb_realref(z), acb_imagref(z)}) {
    if (arb_contains_zero(part) && mag_cmp_2exp_si(arb_radref(part), -64) >= 0) return true;
  }
  return false;
}

// The text of a value `eval` computes at a number of bits, at more bits until its digits are sure.
template <typename Eval>
std::optional<std::string> text_at_more_bits(Eval eval, const EngineConfig& config) {
  ComplexBall value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval(value.get(), bits) || !acb_is_finite(value.get())) return std::nullopt;
    const bool last_try = bits == kMostBallBits;
    if (last_try && holds_zero_widely(value.get())) return std::nullopt;
    if (std::optional<std::string> text = complex_ball_text(value.get(), config, last_try)) return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> complex_line_tree_text(const ComplexLineTree& tree, const EngineConfig& config) {
  return text_at_more_bits([&](acb_ptr out, slong bits) { return eval_line_tree(tree, out, bits); }, config);
}

std::optional<Complex> sym_complex_ball(const SymExpr& expr) {
  // Twice a double's bits and more: a cancellation against an exact number keeps its digits.
  constexpr slong kTreeBits = 256;
  ComplexBall value;
  if (!eval_complex_ball(expr, value.get(), kTreeBits) || !acb_is_finite(value.get())) return std::nullopt;
  if (!complex_ball_shown(value.get())) return std::nullopt;
  // A number its bits cannot tell apart (e^(10^100000·i) has no place in the turn) has no ball to
  // keep: it is left to the doubles, which say so.
  constexpr slong kLeastSureBits = 8;
  if (acb_rel_accuracy_bits(value.get()) < kLeastSureBits) return std::nullopt;
  return complex_of_acb(value.get());
}

Result<Complex> sym_complex_value(const SymExpr& expr) {
  if (std::optional<Complex> z = sym_complex_ball(expr)) return *z;
  return sym_eval_complex(expr, "", Complex{});
}

std::optional<std::string> sym_complex_ball_text(const SymExpr& expr, const EngineConfig& config) {
  return text_at_more_bits([&](acb_ptr out, slong bits) { return eval_complex_ball(expr, out, bits); },
                           config);
}

}  // namespace kiv
