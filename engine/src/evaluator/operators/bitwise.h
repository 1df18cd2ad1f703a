#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// The eleven bitwise operators between two exact integers: unbounded two's-complement integers,
// except that rotations and the arithmetic shift work on 64 bits cut to the width.
EvalResult bigint_bitwise(BinaryOp op, const mpz_class& a, const mpz_class& b, uint8_t width);

// The same operators on two numbers taken as 64-bit integers (truncated toward zero, saturated),
// every result cut to the width (8, 16, 32, anything else 64 bits); a Number.
EvalResult float_bitwise(BinaryOp op, double x, double y, uint8_t width);

// One bitwise operator on two 64-bit integers, the result read at the width: shifts and rotations
// as the operators define them (shift counts clamped into 0 to 63, rotations modulo the width).
int64_t bitwise_at_width(BinaryOp op, int64_t a, int64_t b, uint8_t width);

// A 64-bit result: a Number while a double holds it exactly, else an exact integer, so that no
// bit of it is lost to rounding.
Value bit_pattern_value(int64_t n);

// A double as a signed 64-bit integer: truncated toward zero, NaN as 0, saturated at the ends.
int64_t saturating_i64(double x);

}  // namespace kiv
