#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// Matrix arithmetic on balls (Arb's arb_mat), for matrices whose entries keep more than their
// doubles (Value::Matrix::numbers) and the exact or double matrices they meet: each entry of the
// result is a ball whose radius bounds its error rigorously, computed at the bits of the
// operands' midpoints and at least 128, so [exp(36.428), 1] - [6614231431412456, 1] keeps its
// 0.654… and an exact entry beside a float is taken exactly. Singularity is what the balls say:
// an inverse or a system is refused only where no elimination of the balls can tell its pivots
// from zero, whatever the entries' scale. The callers check the shapes.

enum class BallStep { Add, Sub, Mul, Div };

// a + b or a - b, entry by entry.
Result<Matrix> ball_matrices_sum(const Matrix& a, const Matrix& b, bool subtract);
// The product a · b.
Result<Matrix> ball_matrix_product(const Matrix& a, const Matrix& b);
// m op x, or x op m where the scalar comes first; `exact_scalar`, where given, is x exactly (1/3),
// which its float holds only as a ball.
Result<Matrix> ball_matrix_scalar(BallStep step, const Matrix& m, const Value::Number& x, bool matrix_first,
                                  const mpq_class* exact_scalar = nullptr);
// The sum of the products of the entries of two matrices of as many entries.
Result<Value::Number> ball_dot(const Matrix& a, const Matrix& b);
// The cross product of two 3-entry vectors, in the shape of the first.
Result<Matrix> ball_cross(const Matrix& a, const Matrix& b);
Result<Value::Number> ball_determinant(const Matrix& m);
Result<Value::Number> ball_trace(const Matrix& m);
// The square root of the sum of the squares of every entry.
Result<Value::Number> ball_norm(const Matrix& m);
Result<Matrix> ball_inverse(const Matrix& m);
// The solution X of a X = b for a square a.
Result<Matrix> ball_solve(const Matrix& a, const Matrix& b);
// A whole power of a square matrix, a negative one through the inverse.
Result<Matrix> ball_power(const Matrix& m, int64_t exponent);

// The reduced row echelon form of a matrix's balls and its rank. A pivot is an entry whose ball
// excludes zero; a column whose balls all hold zero has none. Where one of them holds more than zero
// (exact balls are first reduced again at more bits) the reduction is unsure: the rank counts the
// sure pivots, a lower bound, and the form keeps the balls about zero as they are. None for an empty
// matrix or one too large to reduce on balls.
struct BallRowReduction {
  Matrix reduced;
  uint64_t rank = 0;
  bool sure = true;
};
std::optional<Result<BallRowReduction>> ball_row_reduction(const Matrix& m);

// The largest order whose eigenvalues are enclosed on balls whole: the QR iteration and the
// enclosure take some n³ complex ball steps each, at the entries' bits.
inline constexpr uint64_t kMostWholeBallEigenOrder = 32;

// The real eigenvalues of a square matrix in descending order, each a ball that encloses it
// (equal ones enclose their cluster): none where they cannot be enclosed apart, may be no real
// numbers, or the matrix is too large to take on balls. A 2 x 2 matrix's come from the closed form,
// refused only where they are surely complex.
std::optional<Result<Matrix>> ball_eigenvalues(const Matrix& m);

// The real eigenvalues of a square matrix of exact or double entries (no kept floats) in descending
// order, each a ball that encloses it: a closed form on balls for 2 x 2, Arb's enclosure up to
// kMostWholeBallEigenOrder rows, the symmetric bound past it. An eigenvalue the enclosure proves a
// rational stays exact (a double matrix's as a double of radius 0). None where nothing encloses them.
std::optional<Result<Matrix>> enclosed_eigenvalues(const Matrix& m);

// The eigenvalues of a symmetric matrix of any order the double iteration takes, in descending
// order: each the midpoint of a ball whose radius bounds how far the iteration may be off (the same
// radius for all). A matrix whose mirrored entries' balls differ is refused as no symmetric one.
std::optional<Result<Matrix>> symmetric_ball_eigenvalues(const Matrix& m);

}  // namespace kiv
