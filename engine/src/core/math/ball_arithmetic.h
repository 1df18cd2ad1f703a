#pragma once

#include <arb.h>

#include <optional>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The bits a step of balls is computed at: at least kStepBallBits and at least the bits of the
// midpoints it reads, so that a step never rounds away what its operands hold; at most
// kMostBallBits.
inline constexpr slong kStepBallBits = 128;
slong step_bits(arb_srcptr x, arb_srcptr y);

// x op y computed by Arb from the balls of both operands, so that the radius of the result bounds
// its error whatever the operands' radii and the step's rounding. A remainder is truncated toward
// zero, as for doubles; where the ball of the quotient holds more than one whole number the
// remainder may be anything between 0 and the divisor and its ball says so. None where Arb gives
// no finite ball: a divisor that may be zero, a power of a base that may be negative to an
// exponent that is not an exact whole number.
std::optional<Value::Number> ball_arithmetic(WideOp op, const Value::Number& x, const Value::Number& y);

// An exact number taken as a float: a ball of radius 0 where its binary digits fit the bits a step
// reads (2^60 + 1, 10^24), else a ball around it (1/3) at more bits than a double's.
Value::Number number_ball_of_rational(const mpq_class& q);

}  // namespace kiv
