#pragma once

// The Arb form of a FloatBall, for the sources that compute with Arb. No header of the value model
// includes this one: only the sources that need Arb read it.

#include <arb.h>

#include <memory>

#include "kiv/engine/model/float_ball.h"

namespace kiv {

class SymExpr;

// One Arb ball, shared by the floats that hold it and never changed.
class PreciseMidpoint {
 public:
  explicit PreciseMidpoint(arb_srcptr x);
  // x, whose midpoint is known to be `view` and `rest` (a double each, the rest to 53 bits).
  PreciseMidpoint(arb_srcptr x, double view, double rest);
  // As PreciseMidpoint(x), taking x's ball and leaving x zero: its midpoint is not copied.
  struct Take {};
  PreciseMidpoint(Take, arb_ptr x);
  // x with its view and rest, and the constant it encloses, from which it can be computed again at
  // more bits (float_ball_tree.h).
  PreciseMidpoint(arb_srcptr x, double view, double rest, std::unique_ptr<const SymExpr> tree);
  PreciseMidpoint(const PreciseMidpoint&) = delete;
  PreciseMidpoint& operator=(const PreciseMidpoint&) = delete;
  ~PreciseMidpoint();
  arb_srcptr get() const { return v_; }
  // A double view of the midpoint (its nearest double, unless made with another) and the part of the
  // midpoint it leaves out, to 53 bits: found once, as every step on the float reads them.
  double view() const { return view_; }
  double rest() const { return rest_; }
  // The constant the ball encloses; null where none is known.
  const SymExpr* tree() const { return tree_.get(); }

 private:
  // The view and the rest of the ball held.
  void find_view();

  arb_t v_;
  double view_ = 0;
  double rest_ = 0;
  std::unique_ptr<const SymExpr> tree_;
};

// x as a ball: a double midpoint with its radius where a double holds the midpoint exactly and the
// ball is no wider than the double's value can say, else held by Arb. NaN for a NaN ball.
FloatBall float_ball_of_arb(arb_srcptr x);

// The same, taking x's ball where it is held by Arb, and leaving x zero: for a ball computed only
// to be made a float.
FloatBall float_ball_taking_arb(arb_ptr x);

// The ball x in `out`, exactly.
void arb_of_float_ball(arb_ptr out, const FloatBall& x);

}  // namespace kiv
