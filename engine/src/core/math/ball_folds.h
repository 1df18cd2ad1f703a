#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include <gmpxx.h>

#include "kiv/engine/model/float_ball.h"

namespace kiv {

// Sums, means, medians and extremes of floats computed as Arb balls, for folds where a value is
// unsure or holds more than its double: the radius of the result bounds it rigorously, and an order
// the balls leave open is said in the result, never guessed. Each is computed at 128 bits or more,
// at least the bits of the values' own midpoints. An exact double that is no whole number stands
// for the decimal it shows, as an exact amount or a typed decimal does.

// Whether a fold of these values is one for balls: some value is unsure, or holds a midpoint past
// its double.
bool fold_needs_balls(std::span<const FloatBall> values);

// The sum, with `exact` added (exact values of the fold, summed exactly); NaN where an infinity
// meets its opposite.
FloatBall balls_total(std::span<const FloatBall> values, std::span<const mpq_class> exact = {});

// The sum over the count; `values` is not empty.
FloatBall balls_mean(std::span<const FloatBall> values);

// The sum with `exact` added, over `count`, above 0.
FloatBall balls_mean(std::span<const FloatBall> values, std::span<const mpq_class> exact, size_t count);

// x over a count above 0.
FloatBall ball_over_count(const FloatBall& x, size_t count);

// A value chosen among balls: the position of the one the balls show is it, or none where balls
// overlap so that it may be any of several; `value` holds every value it may be in either case.
struct BallChoice {
  std::optional<size_t> at;
  FloatBall value;
};

// The smallest (or largest) value; a NaN is chosen only where every value is one. Not empty.
BallChoice balls_extreme(std::span<const FloatBall> values, bool largest);

// The middle value, or the mean of the two middle ones (then `at` is none). Not empty, no NaN.
BallChoice balls_median(std::span<const FloatBall> values);

}  // namespace kiv
