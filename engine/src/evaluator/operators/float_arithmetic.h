#pragma once

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Add, Sub, Mul, Div, Mod and Pow of two doubles through the guarded operations. A sum, difference,
// product or power of whole numbers that a double cannot hold is computed exactly instead; a
// negative base with a fractional exponent takes the principal complex power.
EvalResult float_arithmetic(BinaryOp op, double a, double b);

// A whole, finite double.
bool is_integral(double x);

// A whole double of at most 2^53 in magnitude: every integer up to there is a double, so the double
// holds its integer exactly (a radix literal, a count).
bool is_exact_whole_double(double x);

}  // namespace kiv
