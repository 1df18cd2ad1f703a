#pragma once

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// One matrix operation that the operator rules admit: a matrix with a number (either side) under
// Add, Sub, Mul, Div or (matrix on the left, whole exponent) Pow, or two matrices under Add, Sub,
// Mul or Div.
EvalResult matrix_arithmetic(BinaryOp op, const Value& left, const Value& right);

// A matrix holds bare numbers: an amount in it, or an amount it meets in an operation, would lose
// its unit there.
EvalError matrix_unit_refusal();

}  // namespace kiv
