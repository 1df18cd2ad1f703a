/*
 * Attaches a symbolic tree to a float by rebuilding its midpoint around the same ball, reads that
 * tree back, and compares two floats by their trees alone, whatever their values are.
 */
#include "kiv/engine/model/float_ball_tree.h"

#include <memory>
#include <utility>

#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {

FloatBall float_ball_with_tree(const FloatBall& x, SymExpr tree) {
  arb_t ball;
  arb_init(ball);
  arb_of_float_ball(ball, x);
  // The view and the rest stay those the ball was read with.
  const double view = x.precise() ? x.precise()->view() : x.value();
  const double rest = x.precise() ? x.precise()->rest() : 0;
  auto precise = std::make_shared<const PreciseMidpoint>(ball, view, rest,
                                                         std::make_unique<const SymExpr>(std::move(tree)));
  arb_clear(ball);
  return FloatBall::of_precise(x.value(), std::move(precise));
}

const SymExpr* float_ball_tree(const FloatBall& x) {
  return x.precise() ? x.precise()->tree() : nullptr;
}

bool same_float_ball_tree(const FloatBall& a, const FloatBall& b) {
  const SymExpr* x = float_ball_tree(a);
  const SymExpr* y = float_ball_tree(b);
  // When a tree is missing, the floats match only if both lack one; past this line both pointers
  // are non-null.
  if (!x || !y) return !x && !y;
  return x == y || symbolic_node_eq(*x, *y);
}

}  // namespace kiv
