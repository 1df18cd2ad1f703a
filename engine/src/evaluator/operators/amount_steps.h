#pragma once

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// a op b (Add, Sub, Mul or Div) of an amount's or a percentage's float and another: computed as
// balls where either operand holds a precise midpoint or is unsure, so that no digit of either is
// dropped and the radius is rigorous; else the double step, where a typed decimal stands for
// itself ("10 EUR * 1.1 - 11 EUR" is 0 EUR). Whole amounts whose result passes 2^53 stay exact.
Result<Value::Number> amount_step(BinaryOp op, const Value::Number& a, const Value::Number& b);

// The exact result of x op y for Add, Sub, Mul and Div; none for a division by zero or another op.
std::optional<mpq_class> exact_step_result(BinaryOp op, const mpq_class& x, const mpq_class& y);

// The decimal an exact double stands for as an amount: a whole one below 2^53 itself, another the
// decimal it shows where that is short or the double's own value (100000000000000.25). None for a
// double some step rounded (0.1 + 0.2, or a whole one past 2^53), whose last digits are no amount
// anyone typed.
std::optional<mpq_class> amount_decimal_of_double(double x);

// The float an exact number takes as an amount or beside one: its double where that holds it; a
// whole number or binary fraction past a double's bits exact as a ball (333836177189028601771 km
// keeps every digit); a fraction with no end in binary, or a number past a double's range, the
// float kept_number gives it. None for a value that is no exact number.
std::optional<Value::Number> exact_amount_number(const Value& exact);

}  // namespace kiv
