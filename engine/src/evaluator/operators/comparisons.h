#pragma once

#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Eq … Gte of two doubles. Equality is within an absolute 1e-12; a NaN makes every comparison,
// Neq included, false.
bool compare_doubles(BinaryOp op, double a, double b);

// Eq … Gte from an exact three-way comparison (negative, zero or positive).
bool compare_ordering(BinaryOp op, int ordering);

// Eq … Gte of two floats: as compare_doubles, or exactly where either is past a double's range
// (1e-400 < 2e-400, where their doubles are both 0).
bool compare_numbers(BinaryOp op, const Value::Number& a, const Value::Number& b);

// Lt … Gte of two floats where one is unsure, decided by their balls: none where the balls overlap,
// so that no truth is given that the values do not settle. Any other comparison as compare_numbers.
std::optional<bool> sure_compare_numbers(BinaryOp op, const Value::Number& a, const Value::Number& b);

// The error of an order two unsure values leave undecided, and whether an error is it: the line is
// then compared again from its constant trees, where it has them.
EvalError undecided_order_error();
bool is_undecided_order(const EvalError& error);

}  // namespace kiv
