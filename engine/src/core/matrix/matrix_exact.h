#pragma once

#include <gmpxx.h>

#include <cstdint>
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
// The sum of every element.
std::optional<Result<mpq_class>> exact_matrix_total(const Matrix& m);

}  // namespace kiv
