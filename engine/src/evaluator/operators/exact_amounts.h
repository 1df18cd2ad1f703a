#pragma once

// Amounts known exactly though their float is a ball about them (1/3 km, a decimal longer than a
// double holds, 5 km in miles): the exact number rides beside the float, so that such an amount
// shows unmarked exactly where it is the number its text writes, and a float near a short decimal
// ((1 + exp(-100)) m) is never taken for it.

#include <gmpxx.h>

#include <memory>
#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Boxed, so that an amount without one stays small.
using ExactForm = Box<mpq_class>;

// An amount's float with the exact number it stands for where every input was exact and the float
// is a ball (null where the float is the amount itself, or unsure).
struct ExactAmount {
  Value::Number number;
  ExactForm exact = nullptr;
};

// The exact number an amount's float stands for: its exact form where it keeps one; an exact
// double the decimal it stands for as an amount (a whole one within 2^53, a short decimal, or one
// whose shortest text is its value); an exact ball its midpoint. None for an unsure float or a
// double some step rounded.
std::optional<mpq_class> exact_amount_of(const Value::Number& x, const mpq_class* exact);

// The exact form kept beside a step's float: only where the float is unsure, the exact result is
// known and small enough for later steps.
ExactForm kept_exact_form(const Value::Number& result, std::optional<mpq_class> exact);

// a op b (Add, Sub, Mul, Div) as amount_step computes its float, with the exact result beside it.
Result<ExactAmount> exact_amount_step(BinaryOp op, const ExactAmount& a, const ExactAmount& b);

// x · slope + offset as ball_on_line computes its float, with the exact result beside it.
Result<ExactAmount> exact_amount_on_line(const ExactAmount& x, const mpq_class& slope,
                                         const mpq_class& offset = 0);

// An amount that leaves its unit (units that cancel, a share read as a number) as a plain float:
// one known exactly that a double writes as that double, any other as its float.
Value::Number plain_number_of_amount(const ExactAmount& a);

// -a, its exact form too.
ExactAmount negated_amount(const ExactAmount& a);

inline ExactAmount amount_of_quantity(const Value::Quantity& q) {
  return {q.amount, q.exact};
}

inline Value::Quantity quantity_of_amount(std::string unit, const ExactAmount& a) {
  return Value::Quantity::of(std::move(unit), a.number, a.exact);
}

}  // namespace kiv
