#pragma once

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Where an angle in degrees meets a trigonometric function: none, its argument (sin of degrees),
// or its result (asin in degrees).
enum class DegreesAt { Neither, Argument, Result };

// f(x) for an exact x as a ball at far more bits than a double's, around the double `value` the
// function computed (which stays the number's view): ln(2) bound to a name keeps its digits past
// the sixteenth, so x*10^17 - 69314718055994530 is 0.9417…, and a large value keeps digits past its
// units (exp(397/2) mod 35). None for a function this has no ball for, or where the ball is not
// finite (outside the function's domain).
std::optional<Value::Number> function_ball_of_exact(WideFunction f, const mpq_class& x, double value,
                                                    DegreesAt degrees = DegreesAt::Neither);

// f of the ball of the float x, at its bits and at least 128; none for a function this has no ball
// for, or where the ball is not finite.
std::optional<Value::Number> function_ball_of_float(WideFunction f, const Value::Number& x,
                                                    DegreesAt degrees = DegreesAt::Neither);

// The number f computed for the argument x, as the ball of f(x) where x is an exact number, a
// constant such as π/8, or a float read as a ball (unsure, or holding more than its double), and
// the number a double within the range; else the number as it is. The ball is rigorous: it holds
// f of every point of x's ball.
Value::Number with_argument_ball(WideFunction f, const Value& x, const Value::Number& computed,
                                 DegreesAt degrees = DegreesAt::Neither);

}  // namespace kiv
