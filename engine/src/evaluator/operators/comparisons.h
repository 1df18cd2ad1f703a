#pragma once

#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Eq … Gte of two doubles. Equality is within an absolute 1e-12; a NaN makes every comparison,
// Neq included, false.
bool compare_doubles(BinaryOp op, double a, double b);

// Eq … Gte from an exact three-way comparison (negative, zero or positive).
bool compare_ordering(BinaryOp op, int ordering);

}  // namespace kiv
