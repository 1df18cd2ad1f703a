// Element-wise arithmetic, products and reductions of matrices.

#include <algorithm>
#include <cmath>
#include <utility>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_chunks.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Computes new matrices or single numbers from dense row-major doubles and leaves the operands
// unchanged. Element-wise operations hand a small lambda to one of two shared loops, which poll
// for cancellation, stop at the first failing element and pass the collected data to
// matrix_from_data, where the result's shape is checked. The product has its own blocked loop and
// tests for overflow once at the end, while the reductions that add guard each running total.
// Shape checks come before any element is read, because the loops index both operands without
// bounds checks.
std::string two_shapes(const Matrix& a, const Matrix& b) {
  return matrix_shape_text(a.rows, a.cols) + " and " + matrix_shape_text(b.rows, b.cols);
}

// Applies f to every element in row-major order; the first element whose result is not finite
// decides the error.
template <class F>
Result<Matrix> map_elements(const Matrix& m, F f) {
  // f returns a Result and does its own guarding, so a lambda can raise a different error, as
  // scalar_div_matrix does for a zero element.
  std::vector<double> data;
  data.reserve(m.entries.size());
  for (size_t i = 0; i < m.entries.size(); ++i) {
    // The check also runs at i = 0, so an evaluation already cancelled stops before any element is
    // computed.
    if (i % kMatrixElementsPerCancelCheck == 0) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    }
    KIV_TRY(double x, f(m.entries[i]));
    data.push_back(x);
  }
  return matrix_from_data(m.rows, m.cols, std::move(data));
}

// Needs operands of the same shape: b is indexed by a's element count. Unlike in map_elements, f
// returns a plain double and the guard is applied here.
template <class F>
Result<Matrix> combine_elements(const Matrix& a, const Matrix& b, F f) {
  std::vector<double> data;
  data.reserve(a.entries.size());
  for (size_t i = 0; i < a.entries.size(); ++i) {
    if (i % kMatrixElementsPerCancelCheck == 0) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    }
    KIV_TRY(double x, guard_element(f(a.entries[i], b.entries[i])));
    data.push_back(x);
  }
  return matrix_from_data(a.rows, a.cols, std::move(data));
}

// Compares both dimensions, not the element count: 2x3 and 3x2 both hold six elements but do not
// match.
bool same_shape(const Matrix& a, const Matrix& b) {
  return a.rows == b.rows && a.cols == b.cols;
}

// Rows of the right operand taken together in the product, so that they stay in cache while every
// row of the left operand passes over them.
constexpr uint64_t kProductBlock = 64;

}  // namespace

Result<Matrix> matrix_add(const Matrix& a, const Matrix& b) {
  if (!same_shape(a, b)) return EvalError::message("Cannot add matrices with shapes " + two_shapes(a, b));
  return combine_elements(a, b, [](double x, double y) { return x + y; });
}

Result<Matrix> matrix_sub(const Matrix& a, const Matrix& b) {
  if (!same_shape(a, b)) {
    return EvalError::message("Cannot subtract matrices with shapes " + two_shapes(a, b));
  }
  return combine_elements(a, b, [](double x, double y) { return x - y; });
}

Result<Matrix> matrix_add_scalar(const Matrix& m, double x) {
  return map_elements(m, [x](double e) { return guard_element(e + x); });
}

Result<Matrix> matrix_sub_scalar(const Matrix& m, double x) {
  return map_elements(m, [x](double e) { return guard_element(e - x); });
}

// The scalar is the left operand although it is passed second: x = 10 and an element 3 give 7.
Result<Matrix> scalar_sub_matrix(const Matrix& m, double x) {
  return map_elements(m, [x](double e) { return guard_element(x - e); });
}

Result<Matrix> matrix_mul_scalar(const Matrix& m, double x) {
  return map_elements(m, [x](double e) { return guard_element(e * x); });
}

Result<Matrix> matrix_div_scalar(const Matrix& m, double x) {
  // Tested before the loop, so even an empty matrix divided by zero is refused. Without it, 5 / 0
  // would be reported as overflow and 0 / 0 as undefined.
  if (x == 0) return EvalError::DivisionByZero{};
  return map_elements(m, [x](double e) { return guard_element(e / x); });
}

Result<Matrix> scalar_div_matrix(const Matrix& m, double x) {
  return map_elements(m, [x](double e) -> Result<double> {
    // Elements are taken in order, so an earlier failure wins: 1e308 over [0.1, 0] reports
    // overflow, not division by zero.
    if (e == 0) return EvalError::DivisionByZero{};
    return guard_element(x / e);
  });
}

// result(i, j) accumulates b(k, j) * a(i, k) over k in increasing order, skipping zero elements of
// a. The inner loop runs over contiguous rows of b and of the result. With finite operands the
// first non-finite intermediate is always an overflow, and it stays non-finite to the end, so
// checking the finished result reports the same error as checking every step.
Result<Matrix> matrix_multiply(const Matrix& a, const Matrix& b) {
  if (a.cols != b.rows) {
    return EvalError::message("Cannot multiply matrices with shapes " + two_shapes(a, b) +
                              " (inner dimensions must match)");
  }
  const uint64_t r = a.rows, n = a.cols, c = b.cols;
  // A flattened operand may pass the dimension limit: the result's shape is refused before it
  // is allocated.
  if (r == 0 || c == 0 || r > kMaxMatrixDimension || c > kMaxMatrixDimension)
    return matrix_from_data(r, c, {});
  KIV_TRY(std::vector<double> result, filled_elements(r * c, 0.0));
  // With n = 150 the blocks cover k = 0 to 63, 64 to 127 and 128 to 149. Each result element still
  // receives its terms in increasing k, so blocking does not change the rounding.
  for (uint64_t k0 = 0; k0 < n; k0 += kProductBlock) {
    const uint64_t k1 = std::min(n, k0 + kProductBlock);
    for (uint64_t i = 0; i < r; ++i) {
      // Polled once per row and block, so at most 64 passes over a row of the result lie between
      // two checks.
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
      double* out = result.data() + i * c;
      const double* a_row = a.entries.data() + i * n;
      for (uint64_t k = k0; k < k1; ++k) {
        const double l = a_row[k];
        // More than a saving: if b holds an infinity, multiplying it by this zero would put a NaN
        // in the result.
        if (l == 0) continue;
        const double* b_row = b.entries.data() + k * c;
        for (uint64_t j = 0; j < c; ++j) out[j] += b_row[j] * l;
      }
    }
  }
  for (double x : result) {
    // Catches NaN as well: once a sum has reached infinity, adding the opposite infinity gives
    // NaN, and the cause is still an overflow.
    if (!std::isfinite(x)) return EvalError::Overflow{};
  }
  return matrix_from_data(r, c, std::move(result));
}

// Only the lengths must agree, so a row may be paired with a column.
Result<double> matrix_dot(const Matrix& a, const Matrix& b) {
  if (!matrix_is_vector(a) || !matrix_is_vector(b)) {
    return EvalError::message("dot() expects two vectors (1D matrices)");
  }
  if (a.entries.size() != b.entries.size()) {
    return EvalError::message("dot() vector dimension mismatch: length " + std::to_string(a.entries.size()) +
                              " vs " + std::to_string(b.entries.size()));
  }
  double sum = 0;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    KIV_TRY(double product, guard_element(a.entries[i] * b.entries[i]));
    // The running total must stay finite at every step: terms 1e308, 1e308, -1e308 fail at the
    // second, though the full sum would fit.
    KIV_TRY(sum, guard_element(sum + product));
  }
  return sum;
}

Result<Matrix> matrix_cross(const Matrix& a, const Matrix& b) {
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != 3 || b.entries.size() != 3) {
    return EvalError::message("cross() requires two 3-dimensional vectors");
  }
  const double a1 = a.entries[0], a2 = a.entries[1], a3 = a.entries[2];
  const double b1 = b.entries[0], b2 = b.entries[1], b3 = b.entries[2];
  // For (1, 2, 3) and (4, 5, 6) the components are 12 - 15 = -3, 12 - 6 = 6 and 5 - 8 = -3.
  KIV_TRY(double a2b3, guard_element(a2 * b3));
  KIV_TRY(double a3b2, checked_mul(a3, b2));
  KIV_TRY(double first, checked_sub(a2b3, a3b2));
  KIV_TRY(double a3b1, checked_mul(a3, b1));
  KIV_TRY(double a1b3, checked_mul(a1, b3));
  KIV_TRY(double second, checked_sub(a3b1, a1b3));
  KIV_TRY(double a1b2, checked_mul(a1, b2));
  KIV_TRY(double a2b1, checked_mul(a2, b1));
  KIV_TRY(double third, checked_sub(a1b2, a2b1));
  // The result takes a's orientation, so a column crossed with a row gives a column.
  return matrix_from_data(a.rows, a.cols, {first, second, third});
}

Result<double> matrix_sum(const Matrix& m) {
  double sum = 0;
  for (double e : m.entries) {
    KIV_TRY(sum, guard_element(sum + e));
  }
  return sum;
}

Result<double> matrix_mean(const Matrix& m) {
  // Answers 0 for no elements, where the division below would be 0 / 0.
  if (m.entries.empty()) return 0.0;
  KIV_TRY(double sum, matrix_sum(m));
  return guard_element(sum / static_cast<double>(m.entries.size()));
}

Result<double> matrix_min(const Matrix& m) {
  // For an empty range min_element returns the end iterator, which must not be dereferenced.
  if (m.entries.empty()) return EvalError::message("Cannot find min of empty matrix");
  return *std::min_element(m.entries.begin(), m.entries.end());
}

Result<double> matrix_max(const Matrix& m) {
  if (m.entries.empty()) return EvalError::message("Cannot find max of empty matrix");
  return *std::max_element(m.entries.begin(), m.entries.end());
}

Result<double> matrix_trace(const Matrix& m) {
  // An empty matrix does not count as square, so it is an error here, whereas matrix_sum gives 0
  // for it.
  if (!matrix_is_square(m)) return EvalError::message("Trace calculation requires a square matrix");
  double sum = 0;
  for (uint64_t i = 0; i < m.rows; ++i) {
    // The diagonal of a 3x3 matrix lies at indices 0, 4 and 8.
    KIV_TRY(sum, guard_element(sum + m.entries[i * m.cols + i]));
  }
  return sum;
}

}  // namespace kiv
