#include "kiv/engine/core/symbolic/sym_complex_ball.h"

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"
#include "kiv/engine/core/symbolic/constant_tree_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"

namespace kiv {
namespace {

// The kind of tree node that takes a line's step of two operands.
std::optional<SymKind> tree_kind_of(ComplexLineTree::Op op) {
  using Op = ComplexLineTree::Op;
  switch (op) {
    case Op::Add: return SymKind::Add;
    case Op::Sub: return SymKind::Sub;
    case Op::Mul: return SymKind::Mul;
    case Op::Div: return SymKind::Div;
    case Op::Pow: return SymKind::Pow;
    default: return std::nullopt;
  }
}

bool eval_line_tree(const ComplexLineTree& tree, acb_ptr out, slong bits) {
  using Op = ComplexLineTree::Op;
  if (tree.op == Op::Leaf) return tree.leaf && eval_constant_tree(*tree.leaf, out, bits);
  if (tree.args.empty() || !eval_line_tree(tree.args[0], out, bits)) return false;
  if (tree.args.size() == 2) {
    const std::optional<SymKind> kind = tree_kind_of(tree.op);
    ComplexBall right;
    if (!kind || !eval_line_tree(tree.args[1], right.get(), bits)) return false;
    constant_tree_binary_step(*kind, out, right.get(), bits);
    return true;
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

std::optional<Result<Complex>> sym_complex_ball_value(const SymExpr& expr) {
  // Twice a double's bits and more: a cancellation against an exact number keeps its digits.
  constexpr slong kTreeBits = 256;
  // A double's bits, sure: the number needs no more for any digit a double would show.
  constexpr slong kSureBits = 53;
  ComplexBall value;
  for (slong bits = kTreeBits;; bits = std::min(2 * bits, kMostBallBits)) {
    if (!eval_constant_tree(expr, value.get(), bits)) return std::nullopt;
    const bool last_try = bits == kMostBallBits;
    if (acb_is_finite(value.get()) && acb_rel_accuracy_bits(value.get()) >= kSureBits) break;
    if (!last_try) continue;
    // A part about zero to every bit computed is taken as the ball it is (e^(iπ) + 1); one about
    // zero as widely as a unit has no place in the turn to tell it by.
    if (acb_is_finite(value.get()) && holds_zero_widely(value.get()))
      return Result<Complex>(lost_turn_error());
    break;
  }
  if (!acb_is_finite(value.get())) {
    // The doubles' own words for a value without one: ln of zero, a division by zero.
    Result<Complex> doubles = sym_eval_complex(expr, "", Complex{});
    if (!doubles.ok()) return doubles;
  }
  return finite_complex_result(value.get(), true);
}

std::optional<Complex> sym_complex_ball(const SymExpr& expr) {
  std::optional<Result<Complex>> z = sym_complex_ball_value(expr);
  if (!z || !z->ok()) return std::nullopt;
  return **z;
}

Result<Complex> sym_complex_value(const SymExpr& expr) {
  if (std::optional<Result<Complex>> z = sym_complex_ball_value(expr)) return std::move(*z);
  return sym_eval_complex(expr, "", Complex{});
}

std::optional<std::string> sym_complex_ball_text(const SymExpr& expr, const EngineConfig& config) {
  return text_at_more_bits([&](acb_ptr out, slong bits) { return eval_constant_tree(expr, out, bits); },
                           config);
}

}  // namespace kiv
