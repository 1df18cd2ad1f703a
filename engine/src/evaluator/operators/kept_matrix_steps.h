#pragma once

#include <optional>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Matrix arithmetic on balls (matrix_balls.h) where an operand keeps more than its doubles
// (Value::Matrix::numbers, or a scalar that is wide, unsure or precise): [exp(36.428), 1] -
// [6614231431412456, 1] is [0.654…, 0], and exp(-1000) * [1, 2] is no [0, 0]. None where neither
// operand does, and where the double routine is to answer instead (a shape it refuses with its own
// message, a division by an exact zero, a product too large to take on balls); those go on in
// doubles.

// a + b, a - b, or the product a · b.
std::optional<Result<Matrix>> kept_matrices_step(BinaryOp op, const Matrix& a, const Matrix& b);

// m op x (or x op m where the scalar comes first) for + - * /; `exact_scalar`, where given, is x
// exactly.
std::optional<Result<Matrix>> kept_matrix_scalar_step(BinaryOp op, const Matrix& m, const Value::Number& x,
                                                      bool matrix_first,
                                                      const mpq_class* exact_scalar = nullptr);

// The dot product of two vectors of the same length.
std::optional<Result<Value::Number>> kept_dot(const Matrix& a, const Matrix& b);

}  // namespace kiv
