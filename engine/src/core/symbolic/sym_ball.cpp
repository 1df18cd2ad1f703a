#include "kiv/engine/core/symbolic/sym_ball.h"

#include "kiv/engine/model/float_ball_arb.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/symbolic/exact_values.h"

namespace kiv {
namespace {

// A float inside a tree stands for a number its double may round: it is known to a unit in its
// last place.
void set_tree_float(arb_ptr out, double x) {
  arb_set_d(out, x);
  Ball error;
  arb_set_d(error.get(), std::fabs(x));
  arb_mul_2exp_si(error.get(), error.get(), -52);
  arb_add_error(out, error.get());
}

bool set_leaf(const SymExpr& expr, arb_ptr out, slong bits) {
  switch (expr.kind()) {
    case SymKind::Float: set_tree_float(out, expr.float_value()); return true;
    case SymKind::Rational: set_ball_rational(out, expr.rational_value(), bits); return true;
    default: break;
  }
  const std::string& name = expr.var_name();
  if (name == "e") {
    arb_const_e(out, bits);
    return true;
  }
  if (!is_pi_name(name)) return false;
  arb_const_pi(out, bits);
  return true;
}

// The tree's value into `out` at `bits`; false where it names anything but e and π. A part without
// a real value leaves a ball that is not finite.
bool eval_ball(const SymExpr& expr, arb_ptr out, slong bits) {
  if (!expr.is_binary() && !expr.is_unary()) return set_leaf(expr, out, bits);
  if (expr.is_binary()) {
    Ball right;
    if (!eval_ball(expr.left(), out, bits) || !eval_ball(expr.right(), right.get(), bits)) return false;
    switch (expr.kind()) {
      case SymKind::Add: arb_add(out, out, right.get(), bits); break;
      case SymKind::Sub: arb_sub(out, out, right.get(), bits); break;
      case SymKind::Mul: arb_mul(out, out, right.get(), bits); break;
      case SymKind::Div: arb_div(out, out, right.get(), bits); break;
      default: arb_pow(out, out, right.get(), bits); break;
    }
    return true;
  }
  if (!eval_ball(expr.arg(), out, bits)) return false;
  switch (expr.kind()) {
    case SymKind::Neg: arb_neg(out, out); break;
    case SymKind::Sin: arb_sin(out, out, bits); break;
    case SymKind::Cos: arb_cos(out, out, bits); break;
    case SymKind::Tan: arb_tan(out, out, bits); break;
    case SymKind::Exp: arb_exp(out, out, bits); break;
    case SymKind::Ln: arb_log(out, out, bits); break;
    default: arb_sqrt(out, out, bits); break;
  }
  return true;
}

}  // namespace

std::optional<std::string> sym_ball_text(const SymExpr& expr, const EngineConfig& config) {
  Ball value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval_ball(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    if (std::optional<std::string> text = sure_ball_text(value.get(), config)) return text;
  }
  return sure_digits_text(value.get(), config);
}

std::optional<bool> sym_ball_within_text(const SymExpr& expr, std::string_view text,
                                         const EngineConfig& config) {
  Ball value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval_ball(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    if (ball_within_text(value.get(), text, config)) return ball_may_equal_text(value.get(), text, config);
    // A narrow ball outside the text settles it.
    if (sure_ball_text(value.get(), config)) return std::nullopt;
  }
  // Still unsettled at the most bits: a value on a tie (0.00005 at four places) rounds either way.
  if (!ball_within_text(value.get(), text, config, true)) return std::nullopt;
  return ball_may_equal_text(value.get(), text, config);
}

std::optional<mpz_class> sym_ball_whole(const SymExpr& expr, RoundingRule rule) {
  // About 40,000 digits: past them π to a million digits would hold the line up for seconds.
  constexpr slong kMostWholeBits = 131072;
  Ball value;
  if (!eval_ball(expr, value.get(), kFirstBallBits) || !arb_is_finite(value.get())) return std::nullopt;
  // Bits enough for the integer part and as many again past the point, then more while unsure.
  const slong magnitude = std::max<slong>(
      0, arf_is_zero(arb_midref(value.get())) ? 0 : arf_abs_bound_lt_2exp_si(arb_midref(value.get())));
  if (magnitude > kMostWholeBits) return std::nullopt;
  const slong most = magnitude + kMostBallBits;
  for (slong bits = magnitude + kFirstBallBits;; bits = std::min(2 * bits, most)) {
    if (!eval_ball(expr, value.get(), bits)) return std::nullopt;
    if (auto whole = sure_whole_number(value.get(), rule)) return whole;
    if (bits == most) break;
  }
  // Still across a whole number at the most bits: the value equals it to a thousand digits.
  if (rule != RoundingRule::HalfUp && rule != RoundingRule::HalfEven)
    return sure_whole_number(value.get(), RoundingRule::HalfUp);
  return std::nullopt;
}

std::optional<Value::Number> sym_ball_number(const SymExpr& expr) {
  // Twice a double's bits and more, so the tail itself is sure to its last place.
  constexpr slong kTailBits = 192;
  constexpr slong kSureTailBits = 110;
  Ball value;
  slong accuracy = 0;
  // A cancellation (π·10^25 less its whole part) takes bits the ball computes again with; a float
  // inside the tree is known only to its double's last place, and no more bits help it.
  for (slong bits = kTailBits; bits <= kMostBallBits && accuracy < kSureTailBits; bits *= 2) {
    if (!eval_ball(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    const slong before = accuracy;
    accuracy = arb_rel_accuracy_bits(value.get());
    if (bits > kTailBits && accuracy <= before) break;
  }
  if (accuracy < kSureTailBits) return std::nullopt;
  if (!std::isnormal(arf_get_d(arb_midref(value.get()), ARF_RND_NEAR))) return std::nullopt;
  return float_ball_of_arb(value.get());
}

}  // namespace kiv
