#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The dense matrix of 64-bit floats that a matrix value holds: row-major elements, element (i, j)
// counted from 0 at i * cols + j. Every matrix built through matrix_from_data keeps the rules:
// at most 1000 rows and 1000 columns, as many elements as rows x cols, every element finite, and
// a zero dimension always gives the empty 0 x 0 matrix. Every operation returns a new matrix and
// leaves its operands alone.
using Matrix = Value::Matrix;

inline constexpr uint64_t kMaxMatrixDimension = 1000;

// The element guard: a NaN is "Result is undefined (NaN)", an infinity the overflow error.
Result<double> guard_element(double x);

// The element guard over every element: an exact matrix whose entries lie beyond the doubles holds
// infinities as their floats, which the float eliminations refuse with the overflow error.
Result<std::monostate> guard_elements(const Matrix& m);

// "2x3": a shape as the messages write it.
std::string matrix_shape_text(uint64_t rows, uint64_t cols);

// The refusal of a shape past the limit ("Matrix dimensions 1x5000 exceed maximum supported
// dimension of 1000"); none for a shape within it.
std::optional<EvalError> matrix_shape_refusal(uint64_t rows, uint64_t cols);

// Construction.
Result<Matrix> matrix_from_data(uint64_t rows, uint64_t cols, std::vector<double> data);
Result<Matrix> matrix_from_rows(std::vector<std::vector<double>> rows);
Result<Matrix> matrix_zeros(uint64_t rows, uint64_t cols);
Result<Matrix> matrix_ones(uint64_t rows, uint64_t cols);
// rows x cols copies of one value; the shape is checked before anything is allocated.
Result<Matrix> matrix_filled(uint64_t rows, uint64_t cols, double value);
Result<Matrix> matrix_identity(uint64_t n);
Result<Matrix> matrix_reshape(const Matrix& m, uint64_t rows, uint64_t cols);
// One row of every element (1 x 0 for the empty matrix); not held to the dimension limit.
// These three fail only when the evaluation is cancelled while they copy.
Result<Matrix> matrix_flatten(const Matrix& m);
Result<Matrix> matrix_transpose(const Matrix& m);
Result<std::vector<std::vector<double>>> matrix_to_rows(const Matrix& m);

// Access; indices are 1-based, and 0 is out of bounds.
Result<double> matrix_get(const Matrix& m, uint64_t row, uint64_t col);
Result<double> matrix_element(const Matrix& m, uint64_t index);
Result<Matrix> matrix_row(const Matrix& m, uint64_t index);
Result<Matrix> matrix_column(const Matrix& m, uint64_t index);
Result<Matrix> matrix_diag(const Matrix& m);

// Element-wise arithmetic.
Result<Matrix> matrix_add(const Matrix& a, const Matrix& b);
Result<Matrix> matrix_sub(const Matrix& a, const Matrix& b);
Result<Matrix> matrix_add_scalar(const Matrix& m, double x);
Result<Matrix> matrix_sub_scalar(const Matrix& m, double x);
Result<Matrix> scalar_sub_matrix(const Matrix& m, double x);
Result<Matrix> matrix_mul_scalar(const Matrix& m, double x);
Result<Matrix> matrix_div_scalar(const Matrix& m, double x);
Result<Matrix> scalar_div_matrix(const Matrix& m, double x);

// Products.
Result<Matrix> matrix_multiply(const Matrix& a, const Matrix& b);
Result<double> matrix_dot(const Matrix& a, const Matrix& b);
Result<Matrix> matrix_cross(const Matrix& a, const Matrix& b);

// Reductions.
Result<double> matrix_sum(const Matrix& m);
Result<double> matrix_mean(const Matrix& m);
Result<double> matrix_min(const Matrix& m);
Result<double> matrix_max(const Matrix& m);
Result<double> matrix_trace(const Matrix& m);

// Whether a matrix has rows, columns and elements.
inline bool matrix_has_elements(const Matrix& m) {
  return m.rows > 0 && m.cols > 0 && !m.entries.empty();
}
inline bool matrix_is_square(const Matrix& m) {
  return matrix_has_elements(m) && m.rows == m.cols;
}
inline bool matrix_is_vector(const Matrix& m) {
  return matrix_has_elements(m) && (m.rows == 1 || m.cols == 1);
}

// An error of kind Message holding a copy of the text.
EvalError eval_error_from_text(const std::string& text);

}  // namespace kiv
