#pragma once

#include "kiv/engine/model/float_ball.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// A float bound from a constant ("a = exp(40)") keeps the constant's tree beside its ball, so that a
// line that reads it can compute it again at more bits than it was bound with. The tree and the
// ball stand for the same number: every copy of the float keeps both, and a step on it makes a new
// ball without a tree.

// x, keeping `tree`, the constant x encloses.
FloatBall float_ball_with_tree(const FloatBall& x, SymExpr tree);

// The constant x encloses; null where none is kept.
const SymExpr* float_ball_tree(const FloatBall& x);

// Whether two floats keep the same constant, or neither keeps one.
bool same_float_ball_tree(const FloatBall& a, const FloatBall& b);

}  // namespace kiv
