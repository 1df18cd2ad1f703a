// Determinant, inverse, powers, linear systems, reduced row echelon form and rank.

#include "kiv/engine/core/matrix/matrix_elimination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Rounding noise: a result within this many units of a double's rounding of the magnitudes that
// produced it has no digit of its own.
constexpr double kNoiseUnits = 8 * std::numeric_limits<double>::epsilon();

using Rows = std::vector<std::vector<double>>;

// The largest magnitude of each of the first `count` columns.
std::vector<double> column_scales(const Rows& rows, size_t count) {
  std::vector<double> scales(count, 0.0);
  for (const auto& row : rows) {
    for (size_t k = 0; k < count; ++k) scales[k] = std::max(scales[k], std::fabs(row[k]));
  }
  return scales;
}

// Whether a pivot is zero beside its column's own scale.
bool is_negligible_pivot(double pivot, double column_scale) {
  return std::fabs(pivot) <= kPivotTolerance * column_scale;
}

// x, or 0 where it is no more than the rounding of the magnitudes it was computed from.
double beyond_noise(double x, double size) {
  return std::fabs(x) <= kNoiseUnits * size ? 0.0 : x;
}

// The row at or below `from` (k when not given) with the largest magnitude in column k; the first
// on ties.
size_t pivot_row(const Rows& rows, size_t k, size_t from) {
  size_t best = from;
  for (size_t i = from + 1; i < rows.size(); ++i) {
    if (std::fabs(rows[i][k]) > std::fabs(rows[best][k])) best = i;
  }
  return best;
}

size_t pivot_row(const Rows& rows, size_t k) {
  return pivot_row(rows, k, k);
}

// Every element of a row after an update: with finite inputs the first non-finite value is an
// overflow, and it can only come from this update.
Result<bool> guard_row(const std::vector<double>& row) {
  for (double x : row) {
    if (!std::isfinite(x)) return guard_element(x).error();
  }
  return true;
}

// target -= source * factor, element by element from `from` on, noting in the same pass whether
// every result is finite (a separate pass over the row would cost as much as the update); the
// overflow error where one is not. A difference that cancels to the rounding of its two terms is
// 0: at any scale, that is all it knows.
Result<bool> subtract_scaled(std::vector<double>& target, const std::vector<double>& source, double factor,
                             size_t from) {
  double* t = target.data();
  const double* s = source.data();
  bool finite = true;
  for (size_t j = from; j < target.size(); ++j) {
    const double product = s[j] * factor;
    const double x = t[j] - product;
    t[j] = std::fabs(x) <= kNoiseUnits * (std::fabs(t[j]) + std::fabs(product)) ? 0.0 : x;
    finite &= std::fabs(x) <= std::numeric_limits<double>::max();
  }
  if (finite) return true;
  return guard_row(target);
}

Result<bool> divide_row(std::vector<double>& row, double pivot) {
  for (double& x : row) {
    KIV_TRY(x, checked_div(x, pivot));
  }
  return true;
}

// Gauss-Jordan elimination with partial pivoting over the first n columns of augmented rows.
Result<bool> gauss_jordan(Rows& rows, size_t n, const char* singular_message) {
  const std::vector<double> scales = column_scales(rows, n);
  for (size_t k = 0; k < n; ++k) {
    if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    const size_t p = pivot_row(rows, k);
    if (is_negligible_pivot(rows[p][k], scales[k])) return EvalError::message(singular_message);
    if (p != k) std::swap(rows[p], rows[k]);
    KIV_TRY(bool divided, divide_row(rows[k], rows[k][k]));
    (void)divided;
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r == k) continue;
      const double factor = rows[r][k];
      if (factor == 0) continue;
      // Left of column k the pivot row holds zeros, and no later step reads those columns.
      KIV_TRY(bool finite, subtract_scaled(rows[r], rows[k], factor, k));
      (void)finite;
    }
  }
  return true;
}

// The last `width` entries of each row as an n x width matrix.
Result<Matrix> right_block(const Rows& rows, size_t width) {
  std::vector<double> data;
  data.reserve(rows.size() * width);
  for (const auto& row : rows) {
    for (size_t j = row.size() - width; j < row.size(); ++j) data.push_back(row[j]);
  }
  return matrix_from_data(rows.size(), width, std::move(data));
}

// The largest matrix inverted: its elimination takes well under a second; a 1000 x 1000 one, whose
// rows no longer stay in the processor's caches, takes seconds.
constexpr uint64_t kMaxInverseOrder = 700;

// The inverse computed in doubles; its singular and overflow errors hold for every matrix.
Result<Matrix> float_inverse(const Matrix& m) {
  if (!matrix_is_square(m)) return EvalError::message("Matrix inversion requires a square matrix");
  KIV_TRY(std::monostate finite, guard_elements(m));
  (void)finite;
  const uint64_t n = m.rows;
  if (n > kMaxInverseOrder) {
    const std::string order = std::to_string(kMaxInverseOrder);
    return EvalError::message("Matrix too large to invert (" + std::to_string(n) + "x" + std::to_string(n) +
                              "; at most " + order + "x" + order + ")");
  }
  if (n == 1) {
    const double a = m.entries[0];
    if (a == 0) return EvalError::message(kSingularInverseMessage);
    KIV_TRY(double inverse, guard_element(1 / a));
    return matrix_from_data(1, 1, {inverse});
  }
  if (n == 2) {
    const auto& e = m.entries;
    KIV_TRY(double det, matrix_determinant(m));
    // Singular beside the products it is the difference of, so at any scale.
    if (std::fabs(det) <= kPivotTolerance * (std::fabs(e[0] * e[3]) + std::fabs(e[1] * e[2])))
      return EvalError::message(kSingularInverseMessage);
    const double numerators[] = {e[3], -e[1], -e[2], e[0]};
    std::vector<double> data;
    for (double numerator : numerators) {
      KIV_TRY(double x, checked_div(numerator, det));
      data.push_back(x);
    }
    return matrix_from_data(2, 2, std::move(data));
  }
  KIV_TRY(Rows rows, matrix_to_rows(m));
  for (uint64_t i = 0; i < n; ++i) {
    rows[i].resize(2 * n, 0.0);
    rows[i][n + i] = 1.0;
  }
  KIV_TRY(bool solved, gauss_jordan(rows, n, kSingularInverseMessage));
  (void)solved;
  return right_block(rows, n);
}

Result<double> determinant_2x2(const std::vector<double>& e) {
  KIV_TRY(double ad, guard_element(e[0] * e[3]));
  KIV_TRY(double cb, guard_element(e[2] * e[1]));
  KIV_TRY(double det, checked_sub(ad, cb));
  return beyond_noise(det, std::fabs(ad) + std::fabs(cb));
}

// coefficient · (p·s - q·r), and the size of the products it is made of.
struct MinorTerm {
  double value, size;
};

Result<MinorTerm> minor_term(double coefficient, double p, double q, double r, double s) {
  KIV_TRY(double ps, checked_mul(p, s));
  KIV_TRY(double qr, checked_mul(q, r));
  KIV_TRY(double minor, checked_sub(ps, qr));
  KIV_TRY(double value, checked_mul(coefficient, minor));
  return MinorTerm{value, std::fabs(coefficient) * (std::fabs(ps) + std::fabs(qr))};
}

Result<double> determinant_3x3(const std::vector<double>& a) {
  KIV_TRY(double p, guard_element(a[4] * a[8]));
  KIV_TRY(double q, guard_element(a[5] * a[7]));
  KIV_TRY(double first_minor, checked_sub(p, q));
  KIV_TRY(double first, checked_mul(a[0], first_minor));
  KIV_TRY(MinorTerm second, minor_term(a[1], a[3], a[5], a[6], a[8]));
  KIV_TRY(MinorTerm third, minor_term(a[2], a[3], a[4], a[6], a[7]));
  KIV_TRY(double difference, checked_sub(first, second.value));
  KIV_TRY(double det, checked_add(difference, third.value));
  // Zero where the sum cancels to the rounding of the products it is made of.
  return beyond_noise(det, std::fabs(a[0]) * (std::fabs(p) + std::fabs(q)) + second.size + third.size);
}

Result<double> determinant_by_elimination(const Matrix& m) {
  KIV_TRY(Rows rows, matrix_to_rows(m));
  const size_t n = rows.size();
  const std::vector<double> scales = column_scales(rows, n);
  double det = 1;
  for (size_t k = 0; k < n; ++k) {
    if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    const size_t p = pivot_row(rows, k);
    if (is_negligible_pivot(rows[p][k], scales[k])) return 0.0;
    if (p != k) {
      std::swap(rows[p], rows[k]);
      det = -det;
    }
    KIV_TRY(det, guard_element(det * rows[k][k]));
    for (size_t i = k + 1; i < n; ++i) {
      KIV_TRY(double factor, guard_element(rows[i][k] / rows[k][k]));
      KIV_TRY(bool finite, subtract_scaled(rows[i], rows[k], factor, k));
      (void)finite;
    }
  }
  return det;
}

}  // namespace

Result<double> matrix_determinant(const Matrix& m) {
  if (!matrix_is_square(m)) return EvalError::message("Determinant calculation requires a square matrix");
  KIV_TRY(std::monostate finite, guard_elements(m));
  (void)finite;
  switch (m.rows) {
    case 1: return m.entries[0];
    case 2: return determinant_2x2(m.entries);
    case 3: return determinant_3x3(m.entries);
    default: return determinant_by_elimination(m);
  }
}

Result<Matrix> matrix_inverse(const Matrix& m) {
  // Exact entries give the exact inverse, whatever the size of its elements: the doubles may have
  // none of their own past 2^53, and a tiny determinant (1 + 10^-15 - 1) is no zero.
  if (m.exact && matrix_is_square(m)) {
    KIV_TRY(Matrix identity, matrix_identity(m.rows));
    if (std::optional<Result<Matrix>> exact =
            exact_matrix_solve(m, with_whole_exact_entries(std::move(identity))))
      return std::move(*exact);
  }
  return float_inverse(m);
}

uint64_t matrix_power_work(uint64_t n, uint64_t exponent) {
  const auto products = static_cast<uint64_t>(std::bit_width(exponent) - 1 + std::popcount(exponent));
  return n * n * n * products;  // n is at most 1000 and the products at most 27: no overflow
}

Result<Matrix> matrix_power(const Matrix& m, int64_t exponent) {
  if (!matrix_is_square(m)) return EvalError::message("Matrix exponentiation requires a square matrix");
  if (exponent == 0) return matrix_identity(m.rows);
  if (exponent == 1) return m;
  if (exponent > static_cast<int64_t>(kMaxMatrixPower)) {
    return EvalError::message("Matrix power exponent exceeds maximum supported power (10000)");
  }
  if (exponent < 0) {
    KIV_TRY(Matrix inverse, matrix_inverse(m));
    if (exponent == std::numeric_limits<int64_t>::min()) return EvalError::Overflow{};
    return matrix_power(inverse, -exponent);
  }
  if (matrix_power_work(m.rows, static_cast<uint64_t>(exponent)) > kMaxMatrixPowerWork)
    return EvalError::message("Matrix power too large to compute (" + std::to_string(m.rows) + "x" +
                              std::to_string(m.rows) + " to the power " + std::to_string(exponent) + ")");
  KIV_TRY(Matrix result, matrix_identity(m.rows));
  Matrix base = m;
  uint64_t e = static_cast<uint64_t>(exponent);
  for (;;) {
    if (e % 2 == 1) {
      KIV_TRY(result, matrix_multiply(result, base));
    }
    if (e < 2) return result;
    KIV_TRY(base, matrix_multiply(base, base));
    e /= 2;
  }
}

Result<Matrix> matrix_solve(const Matrix& a, const Matrix& b) {
  if (!matrix_is_square(a)) {
    return EvalError::message("Linear system solver requires a square coefficient matrix");
  }
  if (b.rows != a.rows) {
    return EvalError::message("Dimension mismatch in solve(A, b): A has " + std::to_string(a.rows) +
                              " rows, but b has " + std::to_string(b.rows) + " rows");
  }
  const uint64_t n = a.rows, m = b.cols;
  // Exact entries past 2^53 have no double of their own: a float elimination may lose the whole
  // answer ([2^53 + 1, 2^53; 2^53, 2^53 - 1] X = [1; 1] is X = [1; -1]), so they are solved exactly,
  // and the solution keeps its exact elements.
  if (std::optional<Result<Matrix>> exact = exact_matrix_solve(a, b)) return std::move(*exact);
  KIV_TRY(std::monostate finite_a, guard_elements(a));
  KIV_TRY(std::monostate finite_b, guard_elements(b));
  (void)finite_a;
  (void)finite_b;
  KIV_TRY(Rows rows, matrix_to_rows(a));
  for (uint64_t i = 0; i < n; ++i) {
    rows[i].insert(rows[i].end(), b.entries.begin() + static_cast<std::ptrdiff_t>(i * m),
                   b.entries.begin() + static_cast<std::ptrdiff_t>((i + 1) * m));
  }
  KIV_TRY(bool solved, gauss_jordan(rows, n, kSingularSystemMessage));
  (void)solved;
  return right_block(rows, m);
}

Result<Matrix> matrix_rref(const Matrix& m) {
  if (!matrix_has_elements(m)) return m;
  KIV_TRY(std::monostate finite, guard_elements(m));
  (void)finite;
  KIV_TRY(Rows rows, matrix_to_rows(m));
  const std::vector<double> scales = column_scales(rows, m.cols);
  size_t r = 0;
  for (size_t k = 0; k < m.cols && r < rows.size(); ++k) {
    // The largest candidate, as the other eliminations take: the reduced form is the same whichever
    // pivot is taken, and a small one would grow the rounding past the test for zero rows.
    const size_t found = pivot_row(rows, k, r);
    if (is_negligible_pivot(rows[found][k], scales[k])) continue;
    std::swap(rows[found], rows[r]);
    KIV_TRY(bool divided, divide_row(rows[r], rows[r][k]));
    (void)divided;
    for (size_t j = 0; j < rows.size(); ++j) {
      if (j == r) continue;
      const double factor = rows[j][k];
      if (factor == 0) continue;
      KIV_TRY(bool finite, subtract_scaled(rows[j], rows[r], factor, 0));
      (void)finite;
    }
    ++r;
  }
  // Where the float form exists, exact entries give it exactly: past 2^53 the doubles may be
  // another matrix's ([2^53, 2^53 + 1; 1, 1] has rank 2).
  if (std::optional<Result<Matrix>> exact = exact_matrix_rref(m)) return std::move(*exact);
  // The rows left without a pivot hold only what is negligible beside each column's scale: zeros.
  for (size_t i = r; i < rows.size(); ++i) std::fill(rows[i].begin(), rows[i].end(), 0.0);
  return matrix_from_rows(std::move(rows));
}

Result<uint64_t> matrix_rank(const Matrix& m) {
  if (!matrix_has_elements(m)) return uint64_t{0};
  KIV_TRY(Matrix reduced, matrix_rref(m));
  // The reduced form's rows past the rank are zero, exactly or from the scale-relative pivot test.
  uint64_t rank = 0;
  for (uint64_t i = 0; i < reduced.rows; ++i) {
    const auto row = reduced.entries.begin() + static_cast<std::ptrdiff_t>(i * reduced.cols);
    if (std::any_of(row, row + static_cast<std::ptrdiff_t>(reduced.cols), [](double x) { return x != 0; }))
      ++rank;
  }
  return rank;
}

}  // namespace kiv
