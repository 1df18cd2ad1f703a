#include "kiv/engine/evaluator/operators/kept_matrix_algebra.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_magnitudes.h"
#include "kiv/engine/evaluator/operators/kept_matrix_steps.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

using Number = Value::Number;
using KeptRows = std::vector<std::vector<Number>>;

// The largest order eliminated step by step: a step that keeps everything costs some tens of times
// a double's, and an elimination takes about n³ of them.
constexpr uint64_t kMostKeptEliminationOrder = 64;
// Powers and systems that would take more entry steps than this go on in doubles.
constexpr uint64_t kMostKeptSteps = uint64_t{1} << 22;

bool any_keeps(const Matrix& a, const Matrix& b) {
  return matrix_keeps_numbers(a) || matrix_keeps_numbers(b);
}

Result<Number> kept_step(BinaryOp op, const Number& a, const Number& b) {
  return tracked_float_step(op, a, b);
}

// a·d - b·c.
Result<Number> cross_difference(const Number& a, const Number& d, const Number& b, const Number& c) {
  KIV_TRY(const Number ad, kept_step(BinaryOp::Mul, a, d));
  KIV_TRY(const Number bc, kept_step(BinaryOp::Mul, b, c));
  return kept_step(BinaryOp::Sub, ad, bc);
}

// A pivot no larger than kPivotTolerance times its column's largest magnitude is taken for zero, as the
// double elimination takes it, whatever the scale of the entries.
Result<bool> negligible_beside(const Number& pivot, const Number& scale) {
  if (kept_is_zero(pivot)) return true;
  static const Number tolerance = number_of_rational(mpq_class(kPivotTolerance));
  KIV_TRY(const Number bound, kept_step(BinaryOp::Mul, scale, tolerance));
  return wide_compare(kept_magnitude(pivot), bound) <= 0;
}

Result<KeptRows> kept_number_rows(const Matrix& m) {
  const std::vector<Number> entries = matrix_entry_numbers(m);
  KeptRows rows(m.rows);
  for (uint64_t i = 0; i < m.rows; ++i) {
    rows[i].assign(entries.begin() + static_cast<std::ptrdiff_t>(i * m.cols),
                   entries.begin() + static_cast<std::ptrdiff_t>((i + 1) * m.cols));
  }
  return rows;
}

size_t kept_pivot_row(const KeptRows& rows, size_t k, size_t from) {
  size_t best = from;
  for (size_t i = from + 1; i < rows.size(); ++i) {
    if (larger_in_magnitude(rows[i][k], rows[best][k])) best = i;
  }
  return best;
}

// target -= source · factor, from column `from` on.
Result<std::monostate> subtract_scaled_row(std::vector<Number>& target, const std::vector<Number>& source,
                                           const Number& factor, size_t from) {
  for (size_t j = from; j < target.size(); ++j) {
    if (kept_is_zero(source[j])) continue;
    KIV_TRY(const Number product, kept_step(BinaryOp::Mul, source[j], factor));
    KIV_TRY(target[j], kept_step(BinaryOp::Sub, target[j], product));
  }
  return std::monostate{};
}

// Gauss-Jordan elimination with partial pivoting over the first n columns of augmented rows.
Result<std::monostate> kept_gauss_jordan(KeptRows& rows, size_t n, const char* singular_message) {
  std::vector<Number> scales(n, number_of_integer(0));
  for (const auto& row : rows) {
    for (size_t k = 0; k < n; ++k) {
      if (larger_in_magnitude(row[k], scales[k])) scales[k] = kept_magnitude(row[k]);
    }
  }
  for (size_t k = 0; k < n; ++k) {
    KIV_TRY(auto going, cancel_check());
    (void)going;
    const size_t p = kept_pivot_row(rows, k, k);
    KIV_TRY(const bool negligible, negligible_beside(rows[p][k], scales[k]));
    if (negligible) return EvalError::message(singular_message);
    if (p != k) std::swap(rows[p], rows[k]);
    const Number pivot = rows[k][k];
    for (size_t j = k; j < rows[k].size(); ++j) {
      KIV_TRY(rows[k][j], kept_step(BinaryOp::Div, rows[k][j], pivot));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r == k || kept_is_zero(rows[r][k])) continue;
      const Number factor = rows[r][k];
      KIV_TRY(auto done, subtract_scaled_row(rows[r], rows[k], factor, k));
      (void)done;
    }
  }
  return std::monostate{};
}

// The last `width` entries of each row as a matrix.
Result<Matrix> kept_right_block(const KeptRows& rows, size_t width) {
  std::vector<Number> entries;
  entries.reserve(rows.size() * width);
  for (const auto& row : rows)
    entries.insert(entries.end(), row.end() - static_cast<std::ptrdiff_t>(width), row.end());
  return matrix_of_numbers(rows.size(), width, std::move(entries));
}

// The determinant by elimination with partial pivoting: the product of the pivots, its sign turned
// by each exchange of rows. A column of zeros makes it 0.
Result<Number> eliminated_determinant(KeptRows rows) {
  const size_t n = rows.size();
  Number det = number_of_integer(1);
  for (size_t k = 0; k < n; ++k) {
    KIV_TRY(auto going, cancel_check());
    (void)going;
    const size_t p = kept_pivot_row(rows, k, k);
    if (kept_is_zero(rows[p][k])) return number_of_integer(0);
    if (p != k) {
      std::swap(rows[p], rows[k]);
      det = negated_number(det);
    }
    for (size_t r = k + 1; r < n; ++r) {
      if (kept_is_zero(rows[r][k])) continue;
      KIV_TRY(const Number factor, kept_step(BinaryOp::Div, rows[r][k], rows[k][k]));
      KIV_TRY(auto done, subtract_scaled_row(rows[r], rows[k], factor, k + 1));
      (void)done;
    }
    KIV_TRY(det, kept_step(BinaryOp::Mul, det, rows[k][k]));
  }
  return det;
}

Result<Matrix> inverse_of_two(const Matrix& m) {
  const std::vector<Number> e = matrix_entry_numbers(m);
  KIV_TRY(const Number det, cross_difference(e[0], e[3], e[1], e[2]));
  KIV_TRY(const Number ad, kept_step(BinaryOp::Mul, e[0], e[3]));
  KIV_TRY(const Number bc, kept_step(BinaryOp::Mul, e[1], e[2]));
  KIV_TRY(const Number size, kept_step(BinaryOp::Add, kept_magnitude(ad), kept_magnitude(bc)));
  KIV_TRY(const bool singular, negligible_beside(det, size));
  if (singular) return EvalError::message(kSingularInverseMessage);
  const Number numerators[] = {e[3], negated_number(e[1]), negated_number(e[2]), e[0]};
  std::vector<Number> out;
  for (const Number& numerator : numerators) {
    KIV_TRY(const Number x, kept_step(BinaryOp::Div, numerator, det));
    out.push_back(x);
  }
  return matrix_of_numbers(2, 2, std::move(out));
}

Result<Matrix> eliminated_inverse(const Matrix& m) {
  const size_t n = static_cast<size_t>(m.rows);
  if (n == 1) {
    const Number a = matrix_entry_number(m, 0);
    if (kept_is_zero(a)) return EvalError::message(kSingularInverseMessage);
    KIV_TRY(const Number inverse, kept_step(BinaryOp::Div, number_of_integer(1), a));
    return matrix_of_numbers(1, 1, {inverse});
  }
  if (n == 2) return inverse_of_two(m);
  KIV_TRY(KeptRows rows, kept_number_rows(m));
  for (size_t i = 0; i < n; ++i) {
    rows[i].resize(2 * n, number_of_integer(0));
    rows[i][n + i] = number_of_integer(1);
  }
  KIV_TRY(auto solved, kept_gauss_jordan(rows, n, kSingularInverseMessage));
  (void)solved;
  return kept_right_block(rows, n);
}

bool kept_eliminable(const Matrix& m) {
  return matrix_is_square(m) && m.rows <= kMostKeptEliminationOrder;
}

// A product that keeps the entries' floats where either factor does, else the double one.
Result<Matrix> product_keeping(const Matrix& a, const Matrix& b) {
  if (std::optional<Result<Matrix>> kept = kept_matrices_step(BinaryOp::Mul, a, b)) return std::move(*kept);
  return matrix_multiply(a, b);
}

Result<Matrix> kept_power_by_squaring(Matrix base, uint64_t exponent) {
  KIV_TRY(Matrix result, matrix_identity(base.rows));
  for (;;) {
    if (exponent % 2 == 1) {
      KIV_TRY(result, product_keeping(result, base));
    }
    if (exponent < 2) return result;
    KIV_TRY(base, product_keeping(base, base));
    exponent /= 2;
  }
}

// The rough count of entry steps of the power: two products of n³ steps per bit of the exponent.
uint64_t kept_power_steps(uint64_t n, uint64_t exponent) {
  uint64_t bits = 0;
  for (uint64_t e = exponent; e > 0; e /= 2) ++bits;
  return 2 * bits * n * n * n;
}

}  // namespace

std::optional<Result<Number>> kept_determinant(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  if (m.rows == 1) return Result<Number>(matrix_entry_number(m, 0));
  if (m.rows == 2) {
    const std::vector<Number> e = matrix_entry_numbers(m);
    return cross_difference(e[0], e[3], e[1], e[2]);
  }
  Result<KeptRows> rows = kept_number_rows(m);
  if (!rows.ok()) return Result<Number>(std::move(rows).error());
  return eliminated_determinant(std::move(rows).value());
}

std::optional<Result<Matrix>> kept_inverse(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  return eliminated_inverse(m);
}

std::optional<Result<Matrix>> kept_solve(const Matrix& a, const Matrix& b) {
  if (!any_keeps(a, b) || !kept_eliminable(a) || !matrix_has_elements(b) || b.rows != a.rows)
    return std::nullopt;
  const uint64_t n = a.rows, width = b.cols;
  if (n * n * (n + width) > kMostKeptSteps) return std::nullopt;
  Result<KeptRows> rows = kept_number_rows(a);
  if (!rows.ok()) return Result<Matrix>(std::move(rows).error());
  const std::vector<Number> right = matrix_entry_numbers(b);
  for (uint64_t i = 0; i < n; ++i) {
    (*rows)[i].insert((*rows)[i].end(), right.begin() + static_cast<std::ptrdiff_t>(i * width),
                      right.begin() + static_cast<std::ptrdiff_t>((i + 1) * width));
  }
  Result<std::monostate> solved = kept_gauss_jordan(*rows, n, kSingularSystemMessage);
  if (!solved.ok()) return Result<Matrix>(std::move(solved).error());
  return kept_right_block(*rows, width);
}

std::optional<Result<Matrix>> kept_power(const Matrix& m, int64_t exponent) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  if (exponent == 0 || exponent == 1) return std::nullopt;
  if (exponent < -static_cast<int64_t>(kMaxMatrixPower) || exponent > static_cast<int64_t>(kMaxMatrixPower))
    return std::nullopt;
  const uint64_t magnitude_of_exponent = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
  if (kept_power_steps(m.rows, magnitude_of_exponent) > kMostKeptSteps) return std::nullopt;
  if (exponent > 0) return kept_power_by_squaring(m, magnitude_of_exponent);
  Result<Matrix> inverse = eliminated_inverse(m);
  if (!inverse.ok()) return inverse;
  return kept_power_by_squaring(std::move(inverse).value(), magnitude_of_exponent);
}

std::optional<Result<Matrix>> kept_cross(const Matrix& a, const Matrix& b) {
  if (!any_keeps(a, b)) return std::nullopt;
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != 3 || b.entries.size() != 3)
    return std::nullopt;
  const std::vector<Number> x = matrix_entry_numbers(a);
  const std::vector<Number> y = matrix_entry_numbers(b);
  std::vector<Number> out;
  for (size_t i = 0; i < 3; ++i) {
    const size_t j = (i + 1) % 3, k = (i + 2) % 3;
    Result<Number> entry = cross_difference(x[j], y[k], x[k], y[j]);
    if (!entry.ok()) return Result<Matrix>(std::move(entry).error());
    out.push_back(*entry);
  }
  return matrix_of_numbers(a.rows, a.cols, std::move(out));
}

std::optional<Result<Number>> kept_trace(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_is_square(m)) return std::nullopt;
  std::vector<Number> diagonal;
  for (uint64_t i = 0; i < m.rows; ++i) diagonal.push_back(matrix_entry_number(m, i * m.cols + i));
  return numbers_total(diagonal);
}

std::optional<Result<Number>> kept_norm(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_has_elements(m)) return std::nullopt;
  std::vector<Number> squares;
  for (const Number& x : matrix_entry_numbers(m)) {
    Result<Number> square = kept_step(BinaryOp::Mul, x, x);
    if (!square.ok()) return square;
    squares.push_back(*square);
  }
  Result<Number> sum = numbers_total(squares);
  if (!sum.ok()) return sum;
  return Result<Number>(float_function(std::sqrt, WideFunction::Sqrt, *sum));
}

}  // namespace kiv
