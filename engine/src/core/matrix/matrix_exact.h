#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// Exact matrices: a matrix whose entries are all known exactly keeps them beside its doubles, and
// the operations below compute with them exactly. Each answers none where it has no exact answer
// to give (an operand without exact entries, a shape the float operation refuses with its own
// message, more work than an exact computation may take); the float operation then answers.

// Matrices of up to this many elements keep exact entries.
inline constexpr uint64_t kMaxExactMatrixElements = 10000;

// The matrix of exact entries (row-major, rows x cols) with their nearest doubles; the overflow
// error when an entry is beyond the double range. None for a shape the float matrices refuse or
// that holds too many elements to keep exact.
std::optional<Result<Matrix>> matrix_from_exact(uint64_t rows, uint64_t cols, std::vector<mpq_class> entries);

// m with exact entries when its elements are whole numbers and few enough (zeros, ones, identity).
Matrix with_whole_exact_entries(Matrix m);

// The float result of an operation that only moves elements (reshape, flatten, a row, a column, a
// diagonal) with the exact entries `pick` gives it from `source`: pick(i) is the index into the
// source's exact entries of the result's element i, or none for a zero the operation adds. The
// result is returned unchanged when the source has no exact entries or the result too many.
template <class Pick>
Matrix with_moved_exact_entries(Matrix shaped, const Matrix& source, Pick pick);

std::optional<Result<mpq_class>> exact_matrix_dot(const Matrix& a, const Matrix& b);
// The cross product of two 3-element vectors, in the shape of the first.
std::optional<Result<Matrix>> exact_matrix_cross(const Matrix& a, const Matrix& b);
// The sum of the squares of every element, the square of the Frobenius norm.
std::optional<Result<mpq_class>> exact_matrix_square_sum(const Matrix& m);

std::optional<Result<Matrix>> exact_matrix_add(const Matrix& a, const Matrix& b, bool subtract);
std::optional<Result<Matrix>> exact_matrix_multiply(const Matrix& a, const Matrix& b);
// Each element combined with an exact scalar: + - * / (a division by zero gives none).
std::optional<Result<Matrix>> exact_matrix_scalar(const Matrix& m, const mpq_class& x, char op,
                                                  bool scalar_first);
// A non-negative whole power of a square matrix.
std::optional<Result<Matrix>> exact_matrix_power(const Matrix& m, int64_t exponent);
std::optional<Result<Matrix>> exact_matrix_transpose(const Matrix& m);

std::optional<Result<mpq_class>> exact_matrix_trace(const Matrix& m);
std::optional<Result<mpq_class>> exact_matrix_determinant(const Matrix& m);
// The solution X of A X = B for a square A; none also where A is singular (the float solver names
// that).
std::optional<Result<Matrix>> exact_matrix_solve(const Matrix& a, const Matrix& b);
// The reduced row echelon form.
std::optional<Result<Matrix>> exact_matrix_rref(const Matrix& m);
// The sum of every element.
std::optional<Result<mpq_class>> exact_matrix_total(const Matrix& m);

template <class Pick>
Matrix with_moved_exact_entries(Matrix shaped, const Matrix& source, Pick pick) {
  if (!source.exact || shaped.entries.empty() || shaped.entries.size() > kMaxExactMatrixElements)
    return shaped;
  std::vector<mpq_class> moved;
  moved.reserve(shaped.entries.size());
  for (size_t i = 0; i < shaped.entries.size(); ++i) {
    const std::optional<size_t> from = pick(i);
    moved.push_back(from ? (*source.exact)[*from] : mpq_class(0));
  }
  shaped.exact = std::make_shared<const std::vector<mpq_class>>(std::move(moved));
  return shaped;
}

}  // namespace kiv
