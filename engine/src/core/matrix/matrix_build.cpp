// Building matrices, reading their elements, and the element guard every builder ends in.

#include <cmath>
#include <utility>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_chunks.h"

namespace kiv {
namespace {

EvalError dimensions_exceeded(uint64_t rows, uint64_t cols) {
  return EvalError::message("Matrix dimensions " + matrix_shape_text(rows, cols) +
                            " exceed maximum supported dimension of " + std::to_string(kMaxMatrixDimension));
}

// Rows between two checks of the cancel mark in row-by-row work on a matrix of up to 1000 columns.
constexpr uint64_t kRowsPerCancelCheck = 16;

// Each dimension is tested by itself, before a caller forms rows * cols, so that product is
// bounded by the square of the limit.
bool within_limit(uint64_t rows, uint64_t cols) {
  return rows <= kMaxMatrixDimension && cols <= kMaxMatrixDimension;
}

}  // namespace

std::string matrix_shape_text(uint64_t rows, uint64_t cols) {
  return std::to_string(rows) + "x" + std::to_string(cols);
}

// Lets a caller test a shape before it has any data; nullopt means the shape is within the limit,
// and a zero dimension passes.
std::optional<EvalError> matrix_shape_refusal(uint64_t rows, uint64_t cols) {
  if (within_limit(rows, cols)) return std::nullopt;
  return dimensions_exceeded(rows, cols);
}

// NaN becomes the undefined-result error, an infinity of either sign becomes Overflow, and a
// finite value passes through unchanged.
Result<double> guard_element(double x) {
  if (std::isnan(x)) return undefined_result_error();
  if (std::isinf(x)) return EvalError::Overflow{};
  return x;
}

// Stops at the first bad element in row-major order, so that element decides which error is
// returned when both NaN and infinity are present.
Result<std::monostate> guard_elements(const Matrix& m) {
  for (double x : m.entries) {
    if (Result<double> checked = guard_element(x); !checked.ok()) return std::move(checked).error();
  }
  return std::monostate{};
}

EvalError eval_error_from_text(const std::string& text) {
  return EvalError::message(text);
}

// The order of the checks matters: the limit comes first so that rows * cols is formed from
// bounded numbers, and a zero dimension returns the default Matrix before the length of the data
// is compared. A 0x5 request therefore does not keep its 5.
Result<Matrix> matrix_from_data(uint64_t rows, uint64_t cols, std::vector<double> data) {
  if (!within_limit(rows, cols)) return dimensions_exceeded(rows, cols);
  if (rows == 0 || cols == 0) return Matrix{};
  if (data.size() != rows * cols) {
    return EvalError::message("Matrix data length " + std::to_string(data.size()) +
                              " does not match dimensions " + matrix_shape_text(rows, cols));
  }
  KIV_TRY(std::monostate checked,
          for_each_element_chunk(data.size(), [&](size_t begin, size_t end) -> Result<double> {
            // The finite test is the common path; guard_element is called just for a bad element,
            // to choose its error. The 0.0 returned at the end of a chunk signals success and
            // carries no result.
            for (size_t i = begin; i < end; ++i) {
              if (!std::isfinite(data[i])) return guard_element(data[i]).error();
            }
            return 0.0;
          }));
  (void)checked;
  return Matrix{std::move(data), rows, cols};
}

// The first row sets the width. If it is empty the result is the default Matrix, whatever the
// later rows hold; otherwise a row of another length is refused, with rows counted from 1 in the
// message, so i = 1 is reported as row 2.
Result<Matrix> matrix_from_rows(std::vector<std::vector<double>> rows) {
  if (rows.empty() || rows.front().empty()) return Matrix{};
  const size_t cols = rows.front().size();
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].size() != cols) {
      return EvalError::message("Inconsistent row length in matrix: row 1 has " + std::to_string(cols) +
                                " columns, but row " + std::to_string(i + 1) + " has " +
                                std::to_string(rows[i].size()));
    }
  }
  // Refused before the reserve below, so an oversized shape allocates no joined copy.
  if (!within_limit(rows.size(), cols)) return dimensions_exceeded(rows.size(), cols);
  std::vector<double> data;
  data.reserve(rows.size() * cols);
  for (size_t i = 0; i < rows.size(); ++i) {
    // True at rows 0, 16, 32 and so on, so a cancelled call stops before the first row is copied.
    if (i % kRowsPerCancelCheck == 0) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    }
    data.insert(data.end(), rows[i].begin(), rows[i].end());
  }
  return matrix_from_data(rows.size(), cols, std::move(data));
}

// One finite test of the value covers the whole matrix, so the elements are not scanned
// afterwards. It follows the zero-dimension return, so an empty shape succeeds even with a NaN
// value.
Result<Matrix> matrix_filled(uint64_t rows, uint64_t cols, double value) {
  if (!within_limit(rows, cols)) return dimensions_exceeded(rows, cols);
  if (rows == 0 || cols == 0) return Matrix{};
  if (!std::isfinite(value)) return guard_element(value).error();
  KIV_TRY(std::vector<double> data, filled_elements(rows * cols, value));
  return Matrix{std::move(data), rows, cols};
}

Result<Matrix> matrix_zeros(uint64_t rows, uint64_t cols) {
  return matrix_filled(rows, cols, 0.0);
}

Result<Matrix> matrix_ones(uint64_t rows, uint64_t cols) {
  return matrix_filled(rows, cols, 1.0);
}

Result<Matrix> matrix_identity(uint64_t n) {
  if (n > kMaxMatrixDimension) {
    return EvalError::message("Matrix dimension " + std::to_string(n) +
                              " exceeds maximum supported dimension of " +
                              std::to_string(kMaxMatrixDimension));
  }
  if (n == 0) return Matrix{};
  KIV_TRY(std::vector<double> data, filled_elements(n * n, 0.0));
  // Diagonal entries lie n + 1 apart in row-major order: for n = 3 they are at 0, 4 and 8.
  for (uint64_t i = 0; i < n; ++i) data[i * n + i] = 1.0;
  return Matrix{std::move(data), n, n};
}

// Keeps the row-major order of the entries and changes just the shape: 1 2 3 / 4 5 6 as 3x2
// becomes 1 2 / 3 4 / 5 6. The element count is compared before the dimension limit, so a shape
// that fails both reports the count.
Result<Matrix> matrix_reshape(const Matrix& m, uint64_t rows, uint64_t cols) {
  uint64_t wanted = 0;
  // The shape is still unbounded here, and a wrapped product could happen to equal the number of
  // entries and pass the next test.
  if (__builtin_mul_overflow(rows, cols, &wanted)) return EvalError::Overflow{};
  if (wanted != m.entries.size()) {
    return EvalError::message("Cannot reshape matrix with " + std::to_string(m.entries.size()) +
                              " elements into " + matrix_shape_text(rows, cols) + " (requires " +
                              std::to_string(wanted) + " elements)");
  }
  if (rows > kMaxMatrixDimension || cols > kMaxMatrixDimension) return dimensions_exceeded(rows, cols);
  KIV_TRY(std::vector<double> data, copied_elements(m.entries.data(), m.entries.size()));
  return matrix_from_data(rows, cols, std::move(data));
}

Result<Matrix> matrix_flatten(const Matrix& m) {
  KIV_TRY(std::vector<double> data, copied_elements(m.entries.data(), m.entries.size()));
  // Built directly because matrix_from_data would refuse a row longer than kMaxMatrixDimension,
  // which a matrix within the limit can have once it is laid out flat.
  return Matrix{std::move(data), 1, m.entries.size()};
}

Result<Matrix> matrix_transpose(const Matrix& m) {
  if (!matrix_has_elements(m)) return m;
  KIV_TRY(std::vector<double> data, filled_elements(m.entries.size(), 0.0));
  for (uint64_t i = 0; i < m.rows; ++i) {
    if (i % kRowsPerCancelCheck == 0) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    }
    // The entry at i * cols + j moves to j * rows + i. In a 2x3 matrix, row 0, column 2 goes from
    // index 2 to 2 * 2 + 0 = 4.
    for (uint64_t j = 0; j < m.cols; ++j) data[j * m.rows + i] = m.entries[i * m.cols + j];
  }
  return Matrix{std::move(data), m.cols, m.rows};
}

// Each row is an independent copy of its slice of the entries; a matrix without elements gives an
// empty list.
Result<std::vector<std::vector<double>>> matrix_to_rows(const Matrix& m) {
  std::vector<std::vector<double>> rows;
  if (!matrix_has_elements(m)) return rows;
  rows.reserve(m.rows);
  for (uint64_t i = 0; i < m.rows; ++i) {
    if (i % kRowsPerCancelCheck == 0) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    }
    const auto start = m.entries.begin() + static_cast<std::ptrdiff_t>(i * m.cols);
    rows.emplace_back(start, start + static_cast<std::ptrdiff_t>(m.cols));
  }
  return rows;
}

// Indices count from 1. Zero is refused before anything is subtracted, since row - 1 would wrap in
// uint64_t. In a 2x3 matrix, [2, 3] reads entry 1 * 3 + 2 = 5.
Result<double> matrix_get(const Matrix& m, uint64_t row, uint64_t col) {
  if (row < 1 || row > m.rows || col < 1 || col > m.cols) {
    return EvalError::message("Matrix index [" + std::to_string(row) + ", " + std::to_string(col) +
                              "] out of bounds for " + matrix_shape_text(m.rows, m.cols) + " matrix");
  }
  return m.entries[(row - 1) * m.cols + (col - 1)];
}

// Counts from 1 along the rows: in a 2x3 matrix, index 4 is the first entry of the second row.
Result<double> matrix_element(const Matrix& m, uint64_t index) {
  if (index < 1 || index > m.entries.size()) {
    return EvalError::message("Matrix element index [" + std::to_string(index) +
                              "] out of bounds for matrix with " + std::to_string(m.entries.size()) +
                              " elements");
  }
  return m.entries[index - 1];
}

Result<Matrix> matrix_row(const Matrix& m, uint64_t index) {
  if (index < 1 || index > m.rows) {
    return EvalError::message("Row index " + std::to_string(index) + " out of bounds for " +
                              matrix_shape_text(m.rows, m.cols) + " matrix");
  }
  // With 3 columns, row 2 is the half-open range of entries 3 to 6. The bounds check above keeps
  // both iterators inside the vector.
  const auto start = m.entries.begin() + static_cast<std::ptrdiff_t>((index - 1) * m.cols);
  return matrix_from_data(1, m.cols, std::vector<double>(start, start + static_cast<std::ptrdiff_t>(m.cols)));
}

Result<Matrix> matrix_column(const Matrix& m, uint64_t index) {
  if (index < 1 || index > m.cols) {
    return EvalError::message("Column index " + std::to_string(index) + " out of bounds for " +
                              matrix_shape_text(m.rows, m.cols) + " matrix");
  }
  std::vector<double> column;
  column.reserve(m.rows);
  // Steps through the entries by the row width: column 2 of a 2x3 matrix reads entries 1 and 4.
  for (uint64_t i = 0; i < m.rows; ++i) column.push_back(m.entries[i * m.cols + (index - 1)]);
  return matrix_from_data(m.rows, 1, std::move(column));
}

// Works both ways: a vector of n entries becomes an n x n matrix with them on the diagonal, and a
// square matrix gives its diagonal as a 1 x n row. A 1x1 matrix yields its single entry by either
// branch.
Result<Matrix> matrix_diag(const Matrix& m) {
  if (matrix_is_vector(m)) {
    const uint64_t n = m.entries.size();
    // Checked before n * n zeros are allocated, because a short vector already asks for the square
    // of its length.
    if (n > kMaxMatrixDimension) return dimensions_exceeded(n, n);
    KIV_TRY(std::vector<double> data, filled_elements(n * n, 0.0));
    for (uint64_t i = 0; i < n; ++i) data[i * n + i] = m.entries[i];
    return matrix_from_data(n, n, std::move(data));
  }
  if (matrix_is_square(m)) {
    std::vector<double> diagonal;
    diagonal.reserve(m.rows);
    for (uint64_t i = 0; i < m.rows; ++i) diagonal.push_back(m.entries[i * m.cols + i]);
    return matrix_from_data(1, m.rows, std::move(diagonal));
  }
  return EvalError::message("diag() expects either a 1D vector or a square matrix");
}

}  // namespace kiv
