#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Complex numbers computed as Arb balls from the balls of their parts, so both parts keep every
// digit they are sure of: a part under or past a double's range stays finite, and a cancellation in
// one part leaves the other intact.

enum class ComplexStep : uint8_t { Add, Sub, Mul, Div, Pow };
enum class ComplexFunction : uint8_t { Exp, Sqrt, Cbrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh };

// z op w. A zero divisor is the division-by-zero error; 0^w is 1 for w = 0, else 0.
Result<Complex> complex_ball_step(ComplexStep op, const Complex& z, const Complex& w);

// f(z): the principal value of each root and inverse, every part a ball. A pole met exactly (atan(i))
// is the division-by-zero error, a ball about one is undefined; an angle whose ball has lost its place
// in the turn (a part of a periodic function a unit wide or past some 39,000 digits) says so.
Result<Complex> complex_ball_function(ComplexFunction f, const Complex& z);

// The error of an angle whose ball has lost its place in the turn: no digit of its sine is sure.
EvalError lost_turn_error();

// The principal logarithm, natural for base 0, else ln z / ln base. Zero has none: the caller says
// so in its own words.
Result<Complex> complex_ball_log(const Complex& z, unsigned base);

// |z| and the angle of z (0 at 0), in radians or, when `degrees`, in degrees, as balls.
Value::Number complex_ball_abs(const Complex& z);
Value::Number complex_ball_arg(const Complex& z, bool degrees);

// r·(cos θ + i·sin θ) for θ in radians, or in degrees when `degrees`.
Result<Complex> complex_ball_polar(const Value::Number& r, const Value::Number& theta, bool degrees);

// "5 ∠ 53.1301°" when `degrees`, else "5 ∠ 0.9273 rad", for a number whose parts are balls: the
// magnitude and the angle with the digits their balls guarantee, "≈" before the whole where either
// is unsure.
std::string complex_polar_ball_text(const Complex& z, const EngineConfig& config, bool degrees);

// The whole number a ball narrower than 2^-64 holds (exp(iπ) is -1 to every bit computed); none
// for a wider ball or one that holds no whole number.
std::optional<mpz_class> whole_number_held(const Value::Number& x);

// Whether a part's ball holds zero: the part may be zero, and the number may lie on an axis.
bool part_may_be_zero(const Value::Number& part);

}  // namespace kiv
