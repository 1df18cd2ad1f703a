#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// Determinants, inverses, linear systems, powers, cross products, traces and norms of matrices
// whose entries keep more than their doubles (Value::Matrix::numbers), computed on balls
// (matrix_balls.h), so that the result keeps them too: det([exp(36.428), 1; 6614231431412456, 1])
// is 0.654…, inv(1e-400 * [1, 0; 0, 1]) is 1e400 times the identity, not a singular matrix. Each
// answers none where no operand keeps such entries, where the double routine answers instead with
// its own message (a shape it refuses), and for a matrix too large to take on balls; those go on
// in doubles.

std::optional<Result<Value::Number>> kept_determinant(const Matrix& m);
std::optional<Result<Matrix>> kept_inverse(const Matrix& m);
// The solution X of a X = b for a square a.
std::optional<Result<Matrix>> kept_solve(const Matrix& a, const Matrix& b);
// a / b, the product of a and the inverse of a square b.
std::optional<Result<Matrix>> kept_quotient(const Matrix& a, const Matrix& b);
// A whole power of a square matrix, negative ones through the inverse.
std::optional<Result<Matrix>> kept_power(const Matrix& m, int64_t exponent);
// The cross product of two 3-element vectors, in the shape of the first.
std::optional<Result<Matrix>> kept_cross(const Matrix& a, const Matrix& b);
std::optional<Result<Value::Number>> kept_trace(const Matrix& m);
// The square root of the sum of the squares of every entry.
std::optional<Result<Value::Number>> kept_norm(const Matrix& m);

}  // namespace kiv
