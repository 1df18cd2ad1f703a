#pragma once

// The floats of amounts and percentages computed as Arb balls, so that an amount keeps the digits
// its double leaves out and its radius stays a rigorous bound through sums, products, shares and
// unit conversions: exp(39.709) km - 175954177335144268 km is 0.5154… km, and an exact amount of
// thirty digits stays exact.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The decimal a double's shortest text writes, where it has no more significant digits than a typed
// decimal keeps (0.0254, 1e23); none for one with more (1 / 3.6, 2^60) or a non-finite one.
std::optional<mpq_class> written_decimal(double x);

// Whether a fraction is a decimal of at most fifteen significant digits, which a double shows as
// itself.
bool is_short_decimal(const mpq_class& q);

// The double whose shortest text writes q, a decimal of at most fifteen digits within the doubles'
// full precision (0.3, 1e-300); none for another (1/3, a decimal of sixteen digits, 6e-320).
std::optional<double> double_writing(const mpq_class& q);

// Whether a step with x needs its ball: it holds a midpoint a double cannot, or it is unsure. A
// step of exact doubles alone keeps to doubles, past the range too (1e400 typed).
bool needs_ball(const Value::Number& x);

// a op b for Add, Sub, Mul and Div from the balls of a and b, at the bits of their midpoints and at
// least 128. An exact double that is no whole number stands for the decimal it shows ("1.1 km" is
// 11/10 km). The result of exact operands is exact wherever its bits fit (a sum of two thirty-digit
// amounts); a quotient by a ball about zero is the division error.
Result<Value::Number> ball_step(WideOp op, const Value::Number& a, const Value::Number& b);

// x · slope + offset for exact rationals: a unit conversion's straight line, or a share of x
// (20 % of x is x · 1/5). Exact where x is and the result is a binary fraction that fits, or a
// decimal a double shows of a double's decimal (its double, which stands for it).
Result<Value::Number> ball_on_line(const Value::Number& x, const mpq_class& slope,
                                   const mpq_class& offset = 0);

// The exact number q as a float: radius 0 where q is a binary fraction of at most the most bits a
// ball takes (every whole amount of some thousand digits), else a ball around it at the bits of a
// computed amount (a third).
Value::Number ball_of_rational(const mpq_class& q);

}  // namespace kiv
