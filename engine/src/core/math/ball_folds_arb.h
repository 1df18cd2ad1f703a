#pragma once

// The folds' sums for the core sources that hold some values as Arb balls of their own (constant
// trees): no header of a layer above includes this one.

#include <cstddef>
#include <span>

#include <gmpxx.h>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/model/float_ball.h"

namespace kiv {

// The sum of the floats, the exact values (summed exactly) and the balls `more`, over `count`
// unless it is 0: the fold's bits take in each ball of `more` as they do a precise midpoint.
FloatBall balls_total_with(std::span<const FloatBall> values, std::span<const mpq_class> exact,
                           std::span<const Ball> more, size_t count);

}  // namespace kiv
