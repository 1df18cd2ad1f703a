#include "kiv/engine/core/symbolic/sym_ball.h"

#include "kiv/engine/model/float_ball_arb.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_folds_arb.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/constant_tree_ball.h"

namespace kiv {

std::optional<std::string> sym_ball_text(const SymExpr& expr, const EngineConfig& config) {
  Ball value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval_constant_tree(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    if (std::optional<std::string> text = sure_ball_text(value.get(), config)) return text;
  }
  return sure_digits_text(value.get(), config);
}

std::optional<std::string> sym_ball_line_text(const SymExpr& expr, std::string text,
                                              const EngineConfig& config) {
  const auto as_written = [&text](bool may_equal) {
    if (may_equal || text.starts_with("\u2248")) return std::move(text);
    return with_mark(std::move(text));
  };
  // A marked text may be cut short by the float's wide ball: it stands only where no ball up to the
  // most bits is narrow enough for the places.
  const bool marked = text.starts_with("\u2248");
  Ball value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval_constant_tree(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    if (!marked) {
      const std::optional<ShownReach> reach = ball_reach_of_text(value.get(), text, config);
      if (reach && reach->within) return as_written(reach->may_equal);
    }
    // A narrow ball outside the text settles it.
    if (std::optional<std::string> sure = sure_ball_text(value.get(), config)) return sure;
  }
  // Still unsettled at the most bits: a value on a tie (0.00005 at four places) rounds either way.
  if (ball_within_text(value.get(), text, config, true))
    return as_written(ball_may_equal_text(value.get(), text, config));
  return sure_digits_text(value.get(), config);
}

std::optional<mpz_class> sym_ball_whole(const SymExpr& expr, RoundingRule rule) {
  // About 40,000 digits: past them π to a million digits would hold the line up for seconds.
  constexpr slong kMostWholeBits = 131072;
  Ball value;
  if (!eval_constant_tree(expr, value.get(), kFirstBallBits) || !arb_is_finite(value.get()))
    return std::nullopt;
  // Bits enough for the integer part and as many again past the point, then more while unsure.
  const slong magnitude = std::max<slong>(
      0, arf_is_zero(arb_midref(value.get())) ? 0 : arf_abs_bound_lt_2exp_si(arb_midref(value.get())));
  if (magnitude > kMostWholeBits) return std::nullopt;
  const slong most = magnitude + kMostBallBits;
  for (slong bits = magnitude + kFirstBallBits;; bits = std::min(2 * bits, most)) {
    if (!eval_constant_tree(expr, value.get(), bits)) return std::nullopt;
    if (auto whole = sure_whole_number(value.get(), rule)) return whole;
    if (bits == most) break;
  }
  // Still across a whole number at the most bits: the value equals it to a thousand digits.
  if (rule != RoundingRule::HalfUp && rule != RoundingRule::HalfEven)
    return sure_whole_number(value.get(), RoundingRule::HalfUp);
  return std::nullopt;
}

namespace {

// The ball sym_ball_number makes a float of, into `value`; false where it makes none.
bool tail_ball(const SymExpr& expr, arb_ptr value) {
  // Twice a double's bits and more, so the tail itself is sure to its last place; a large value
  // keeps as many bits again past its units (10^30·π mod 7, e^(397/2) mod 35), and a cancellation
  // (10^25·π - 31415926535897932384626434) is computed again at more bits until its digits are sure.
  constexpr slong kTailBits = 192;
  constexpr slong kSureTailBits = 110;
  // Room for a whole part of up to 64 bits at the first try, which most values need no more than.
  constexpr slong kFirstWholeBits = 64;
  slong accuracy = -1;
  for (slong bits = kTailBits + kFirstWholeBits;;) {
    if (!eval_constant_tree(expr, value, bits) || !arb_is_finite(value)) return false;
    const slong whole =
        arf_is_zero(arb_midref(value)) ? 0 : std::max<slong>(0, arf_abs_bound_lt_2exp_si(arb_midref(value)));
    const slong wanted = std::min(kTailBits + whole, kMostBallBits);
    const slong reached = arb_rel_accuracy_bits(value);
    // A float inside the tree is known only to its double's last place: more bits gain nothing.
    const bool stalled = reached <= accuracy;
    if ((reached >= kSureTailBits && bits >= wanted) || stalled || bits >= kMostBallBits) break;
    accuracy = reached;
    bits = std::min(std::max(2 * bits, wanted), kMostBallBits);
  }
  // A ball about zero has no size to keep.
  return !arb_contains_zero(value);
}

}  // namespace

std::optional<Value::Number> sym_ball_number(const SymExpr& expr) {
  Ball value;
  if (!tail_ball(expr, value.get())) return std::nullopt;
  return float_ball_taking_arb(value.get());
}

std::optional<Value::Number> sym_balls_total(std::span<const FloatBall> values,
                                             std::span<const mpq_class> exact,
                                             std::span<const SymExpr* const> trees, size_t count) {
  std::vector<Ball> balls(trees.size());
  for (size_t i = 0; i < trees.size(); ++i) {
    if (!tail_ball(*trees[i], balls[i].get())) return std::nullopt;
  }
  return balls_total_with(values, exact, balls, count);
}

std::optional<int> sym_ball_sign(const SymExpr& expr) {
  Ball value;
  for (slong bits = kFirstBallBits; bits <= kMostBallBits; bits *= 2) {
    if (!eval_constant_tree(expr, value.get(), bits) || !arb_is_finite(value.get())) return std::nullopt;
    if (arb_is_positive(value.get())) return 1;
    if (arb_is_negative(value.get())) return -1;
    if (arb_is_zero(value.get())) return 0;
  }
  return 0;
}

}  // namespace kiv
