#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Add, Sub, Mul, Div, Mod and Pow of two floats through the guarded operations. A power of whole
// numbers that a double cannot hold is computed exactly instead, and so is a sum, difference or
// product past the range of two whole numbers of at most 15 digits (1e308 + 1e308). Any other step
// whose operand or result lies past a double's exponent range is done by MPFR at the same 53 bits,
// and the number keeps its value; a negative base with a fractional exponent takes the principal
// complex power.
// Where an operand is unsure or holds more than its double, the step is a step of balls: in doubles
// where the radius they carry bounds the error, else by Arb, so that the result's radius is a bound
// (a remainder whose quotient's whole part the balls leave open may be anything up to the divisor).
// The result is inexact (Value::Number::inexact) when an operand is or the step rounded; whole
// operands that are inexact are no whole numbers to compute with exactly.
EvalResult float_arithmetic(BinaryOp op, const Value::Number& a, const Value::Number& b);

// a op b of two floats for Add, Sub, Mul or Div by float_step, past a double's range too, keeping
// what float_arithmetic keeps of its operands: their balls, midpoints past their doubles included,
// and a radius that bounds the step's error. Amounts, percentages and the parts
// of complex numbers are computed so. A step that rounds leaves exact operands' result exact here:
// such a float stands for the decimal it shows, as a typed amount does ("10 EUR * 1.1 - 11 EUR" is
// 0 EUR), and is marked where it shows more digits than a double holds.
Result<Value::Number> tracked_float_step(BinaryOp op, const Value::Number& a, const Value::Number& b);

// The digits of a sum `result` left unsure by an inexact operand of magnitude `operand` that had
// lost `lost_before` of its own: as many more as the result is orders of magnitude smaller, all of
// them (Value::Number::kAllDigitsLost) for a cancellation to zero.
uint8_t digits_lost_in_sum(double operand, uint8_t lost_before, double result);

// Marks a float result, an amount or a complex number inexact, with at least `lost_digits` of its
// digits lost; a result of another kind, or an error, is left as it is.
void mark_inexact(EvalResult& result, uint8_t lost_digits = 0);

// A whole, finite double.
bool is_integral(double x);

// The exact decimal result of a sum, difference, product or quotient of two doubles that stand for
// short decimals, as its double, where its digit counts make it surely short (0.1 + 0.2 is 0.3,
// 0.64 · 25 is 16); none otherwise.
std::optional<double> short_decimal_result(BinaryOp op, double a, double b);

// A whole double of at most 2^53 in magnitude: every integer up to there is a double, so the double
// holds its integer exactly (a radix literal, a count).
bool is_exact_whole_double(double x);

}  // namespace kiv
