#pragma once

#include <gmpxx.h>

#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Floats past a double's exponent range. Ordinary lines compute with doubles; only where a result
// or an operand leaves their range (above about 10^308, or under 10^-308 and not zero) is the step
// done again by MPFR at the same 53 bits with an unbounded exponent, and the number keeps that
// value (Value::Number::wide). No arithmetic here is our own: MPFR rounds every step.

// Whether a double result of finite operands has left the range where a double keeps its 53 bits:
// infinite, subnormal, or zero where the operands say it is not (`zero_underflows`).
inline bool leaves_double_range(double x, bool zero_underflows = false) {
  return std::isinf(x) || (x == 0 ? zero_underflows : std::fpclassify(x) == FP_SUBNORMAL);
}

// -x, wide or not.
inline Value::Number negated_number(const Value::Number& x) {
  return x.negated();
}

// The float nearest to an exact number: a plain double within the range, else wide. Zero for zero.
Value::Number number_of_rational(const mpq_class& q);
Value::Number number_of_integer(const mpz_class& n);

// Mod is the remainder of the quotient truncated toward zero, with the sign of a.
enum class WideOp { Add, Sub, Mul, Div, Mod, Pow };

// a op b rounded once to 53 bits; a NaN is the undefined-result error and a result past even
// MPFR's exponent range the overflow error.
Result<Value::Number> wide_arithmetic(WideOp op, const Value::Number& a, const Value::Number& b);

// Whether the double step a op b of finite operands, with the result or error `r`, left a double's
// range: it overflowed, or it underflowed to a subnormal or to zero (a sum or difference of zero is
// exact; only a product, quotient or power underflows to it).
bool left_double_range(WideOp op, double a, double b, const Result<double>& r);

// a op b of two floats by the guarded double operations, done again by MPFR only where an operand
// is wide or the double result left the range (float_step(Add, 1e400, 1e400) is 2e400).
Result<Value::Number> float_step(WideOp op, const Value::Number& a, const Value::Number& b);

enum class WideFunction {
  Exp,
  Ln,
  Log10,
  Log2,
  Sqrt,
  Cbrt,
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Atan,
  Sinh,
  Cosh,
  Tanh,
  Asinh,
  Acosh,
  Atanh,
  Log1p,
  Abs,
};

// f(x) rounded once to 53 bits, with the errors of wide_arithmetic.
Result<Value::Number> wide_function(WideFunction f, const Value::Number& x);

// f(x) by the double function `real`, done again by MPFR where x is wide or the double result leaves
// the range (infinite, subnormal, or zero for a non-zero x): exp(1000), asinh(10^-400). Where MPFR
// has no finite value either, the double result as it is.
Value::Number float_function(double (*real)(double), WideFunction f, const Value::Number& x);

// -1 or 1 where the balls of a and b lie apart, 0 where both are the same single number, for two
// floats one of which is unsure or holds its midpoint to more bits than a double's; none where the
// balls overlap or both are exact doubles (their doubles then decide).
std::optional<int> sure_ball_order(const Value::Number& a, const Value::Number& b);

// -1, 0 or 1 as a is below, equal to or above b; NaN compares equal to nothing and gives 0.
int wide_compare(const Value::Number& a, const Value::Number& b);
// The same for a float and an exact number.
int wide_compare(const Value::Number& a, const mpq_class& b);

// The whole number a float whose midpoint is held to more bits than a double's rounds to by the
// rule, where every point of its ball rounds to it; none for any other float, or where they differ.
std::optional<mpz_class> sure_ball_whole(const Value::Number& x, RoundingRule rule);

// x rounded to a whole number by the rule; none for a value that is not finite or whose integer
// would pass a million decimal digits.
std::optional<mpz_class> wide_to_integer(const Value::Number& x, RoundingRule rule);

// Whether format_wide_scientific shows every digit of x: the shortest decimal that reads back as
// x has no more significant digits than the places show (1e-400 is 1.0000e-400, π·10^-400 is cut).
bool wide_shows_digits(const Value::Number& x, const EngineConfig& config);

// A wide value in scientific notation as format_rational_scientific writes an exact one, its
// digits rounded once by the rounding mode: "1.0287e608", "3.1416e-400".
std::string format_wide_scientific(const Value::Number& x, const EngineConfig& config);

}  // namespace kiv
