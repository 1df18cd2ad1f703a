#pragma once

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

}  // namespace kiv
