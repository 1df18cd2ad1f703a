#include "kiv/engine/core/matrix/matrix_exact.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Multiply-adds an exact product or power may take: a 100 x 100 product.
constexpr uint64_t kMaxExactWork = 1'000'000;
// Word multiplications the squarings of an exact power may take, counted in 64-bit words of the
// largest entry: [1, 1; 1, 0]^10000 and a 10 x 10 power of a few thousand digits stay within it.
constexpr uint64_t kMaxExactPowerWork = 200'000'000;

using Entries = std::vector<mpq_class>;

EvalError exact_matrix_too_large() {
  return EvalError(EvalError::Overflow{});
}

size_t largest_entry_bits(const Entries& entries) {
  size_t bits = 0;
  for (const mpq_class& e : entries) bits = std::max(bits, rational_bits(e));
  return bits;
}

bool all_whole(const Entries& entries) {
  return std::all_of(entries.begin(), entries.end(), [](const mpq_class& e) { return e.get_den() == 1; });
}

size_t log2_ceiling(uint64_t n) {
  return static_cast<size_t>(std::bit_width(n));
}

// The estimated bits of every entry of a product with `inner` terms each: whole entries grow by the
// bits of the count, fractions may also multiply their denominators together.
bool product_fits(const Entries& a, const Entries& b, uint64_t inner, uint64_t entries) {
  const size_t term = largest_entry_bits(a) + largest_entry_bits(b);
  const size_t each = all_whole(a) && all_whole(b) ? term + log2_ceiling(inner) + 1 : term * inner;
  return each <= kMaxExactBits && each * entries <= kMaxExactBits;
}

Result<Matrix> exact_product(uint64_t rows, uint64_t inner, uint64_t cols, const Entries& a,
                             const Entries& b) {
  Entries out(rows * cols);
  for (uint64_t i = 0; i < rows; ++i) {
    if (evaluation_cancelled()) return cancelled_error();
    for (uint64_t j = 0; j < cols; ++j) {
      mpq_class sum;
      for (uint64_t k = 0; k < inner; ++k) sum += a[i * inner + k] * b[k * cols + j];
      out[i * cols + j] = std::move(sum);
    }
  }
  std::optional<Result<Matrix>> product = matrix_from_exact(rows, cols, std::move(out));
  if (!product) return exact_matrix_too_large();
  return std::move(*product);
}

}  // namespace

std::optional<Result<Matrix>> matrix_from_exact(uint64_t rows, uint64_t cols, Entries entries) {
  if (rows == 0 || cols == 0 || rows > kMaxMatrixDimension || cols > kMaxMatrixDimension) return std::nullopt;
  if (rows * cols > kMaxExactMatrixElements || entries.size() != rows * cols) return std::nullopt;
  // An exact entry beyond the double range keeps an infinity as its double: a float operation on it
  // meets the element guard and reports the overflow, while the exact operations go on.
  std::vector<double> doubles;
  doubles.reserve(entries.size());
  for (const mpq_class& e : entries) doubles.push_back(bigrat_to_double(e));
  return Result<Matrix>(
      Matrix{std::move(doubles), rows, cols, std::make_shared<const Entries>(std::move(entries))});
}

Matrix with_whole_exact_entries(Matrix m) {
  if (m.exact || m.entries.empty() || m.entries.size() > kMaxExactMatrixElements) return m;
  Entries exact;
  exact.reserve(m.entries.size());
  for (double x : m.entries) {
    if (!std::isfinite(x) || std::trunc(x) != x) return m;
    exact.emplace_back(bigint_from_double(x));
  }
  m.exact = std::make_shared<const Entries>(std::move(exact));
  return m;
}

std::optional<Result<Matrix>> exact_matrix_add(const Matrix& a, const Matrix& b, bool subtract) {
  if (!a.exact || !b.exact || a.rows != b.rows || a.cols != b.cols) return std::nullopt;
  Entries out(a.exact->size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (!exact_product_fits((*a.exact)[i], (*b.exact)[i])) return Result<Matrix>(exact_matrix_too_large());
    out[i] = subtract ? mpq_class((*a.exact)[i] - (*b.exact)[i]) : mpq_class((*a.exact)[i] + (*b.exact)[i]);
  }
  return matrix_from_exact(a.rows, a.cols, std::move(out));
}

std::optional<Result<Matrix>> exact_matrix_multiply(const Matrix& a, const Matrix& b) {
  if (!a.exact || !b.exact || a.cols != b.rows) return std::nullopt;
  if (a.rows * b.cols > kMaxExactMatrixElements || a.rows * a.cols * b.cols > kMaxExactWork)
    return std::nullopt;
  if (!product_fits(*a.exact, *b.exact, a.cols, a.rows * b.cols))
    return Result<Matrix>(exact_matrix_too_large());
  return exact_product(a.rows, a.cols, b.cols, *a.exact, *b.exact);
}

std::optional<Result<Matrix>> exact_matrix_scalar(const Matrix& m, const mpq_class& x, char op,
                                                  bool scalar_first) {
  if (!m.exact) return std::nullopt;
  if ((op == '/' && !scalar_first && sgn(x) == 0)) return std::nullopt;
  Entries out(m.exact->size());
  for (size_t i = 0; i < out.size(); ++i) {
    const mpq_class& e = (*m.exact)[i];
    if (!exact_product_fits(e, x)) return Result<Matrix>(exact_matrix_too_large());
    switch (op) {
      case '+': out[i] = e + x; break;
      case '-': out[i] = scalar_first ? mpq_class(x - e) : mpq_class(e - x); break;
      case '*': out[i] = e * x; break;
      default:
        if (scalar_first) {
          if (sgn(e) == 0) return std::nullopt;
          out[i] = x / e;
        } else {
          out[i] = e / x;
        }
    }
  }
  return matrix_from_exact(m.rows, m.cols, std::move(out));
}

std::optional<Result<Matrix>> exact_matrix_power(const Matrix& m, int64_t exponent) {
  if (!m.exact || m.rows != m.cols || exponent < 0) return std::nullopt;
  const uint64_t n = m.rows;
  const uint64_t steps = static_cast<uint64_t>(2 * std::bit_width(static_cast<uint64_t>(exponent)));
  if (n * n * n * std::max<uint64_t>(steps, 1) > kMaxExactWork) return std::nullopt;
  if (exponent == 0) {
    Entries identity(n * n);
    for (uint64_t i = 0; i < n; ++i) identity[i * n + i] = 1;
    return matrix_from_exact(n, n, std::move(identity));
  }
  // Every entry of m^e is at most n^(e-1) times the largest entry to the e-th power. A power past
  // the size cap, or whose squarings would multiply numbers too long for the work cap, is left to
  // the float power, which shows what a double holds of it.
  const size_t bits = largest_entry_bits(*m.exact);
  const uint64_t e = static_cast<uint64_t>(exponent);
  if (bits > kMaxExactBits || (e - 1) > kMaxExactBits) return std::nullopt;
  const uint64_t entry_bits = bits * e + log2_ceiling(n) * (e - 1);
  if (entry_bits * n * n > kMaxExactBits) return std::nullopt;
  if (n * n * n * steps * (entry_bits / 64 + 1) > kMaxExactPowerWork) return std::nullopt;
  Entries result;
  Entries base = *m.exact;
  bool have_result = false;
  for (uint64_t left = e; left > 0; left >>= 1) {
    if (left & 1) {
      if (have_result) {
        KIV_TRY(Matrix product, exact_product(n, n, n, result, base));
        result = *product.exact;
      } else {
        result = base;
        have_result = true;
      }
    }
    if (left > 1) {
      KIV_TRY(Matrix square, exact_product(n, n, n, base, base));
      base = *square.exact;
    }
  }
  return matrix_from_exact(n, n, std::move(result));
}

std::optional<Result<Matrix>> exact_matrix_transpose(const Matrix& m) {
  if (!m.exact) return std::nullopt;
  Entries out(m.exact->size());
  for (uint64_t i = 0; i < m.rows; ++i) {
    for (uint64_t j = 0; j < m.cols; ++j) out[j * m.rows + i] = (*m.exact)[i * m.cols + j];
  }
  return matrix_from_exact(m.cols, m.rows, std::move(out));
}

std::optional<Result<mpq_class>> exact_matrix_trace(const Matrix& m) {
  if (!m.exact || m.rows != m.cols) return std::nullopt;
  mpq_class sum;
  for (uint64_t i = 0; i < m.rows; ++i) {
    if (!exact_product_fits(sum, (*m.exact)[i * m.cols + i]))
      return Result<mpq_class>(exact_matrix_too_large());
    sum += (*m.exact)[i * m.cols + i];
  }
  return Result<mpq_class>(std::move(sum));
}

std::optional<Result<mpq_class>> exact_matrix_total(const Matrix& m) {
  if (!m.exact) return std::nullopt;
  mpq_class sum;
  for (const mpq_class& e : *m.exact) {
    if (!exact_product_fits(sum, e)) return Result<mpq_class>(exact_matrix_too_large());
    sum += e;
  }
  return Result<mpq_class>(std::move(sum));
}

std::optional<Result<mpq_class>> exact_matrix_dot(const Matrix& a, const Matrix& b) {
  if (!a.exact || !b.exact || a.exact->size() != b.exact->size()) return std::nullopt;
  mpq_class sum;
  for (size_t i = 0; i < a.exact->size(); ++i) {
    const mpq_class& x = (*a.exact)[i];
    const mpq_class& y = (*b.exact)[i];
    if (rational_bits(x) + rational_bits(y) + rational_bits(sum) > kMaxExactBits)
      return Result<mpq_class>(exact_matrix_too_large());
    sum += x * y;
  }
  return Result<mpq_class>(std::move(sum));
}

std::optional<Result<Matrix>> exact_matrix_cross(const Matrix& a, const Matrix& b) {
  if (!a.exact || !b.exact || a.exact->size() != 3 || b.exact->size() != 3) return std::nullopt;
  const Entries& x = *a.exact;
  const Entries& y = *b.exact;
  for (const mpq_class& p : x) {
    for (const mpq_class& q : y) {
      if (!exact_product_fits(p, q)) return Result<Matrix>(exact_matrix_too_large());
    }
  }
  Entries out{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  return matrix_from_exact(a.rows, a.cols, std::move(out));
}

std::optional<Result<mpq_class>> exact_matrix_square_sum(const Matrix& m) {
  if (!m.exact) return std::nullopt;
  mpq_class sum;
  for (const mpq_class& e : *m.exact) {
    if (2 * rational_bits(e) + rational_bits(sum) > kMaxExactBits)
      return Result<mpq_class>(exact_matrix_too_large());
    sum += e * e;
  }
  return Result<mpq_class>(std::move(sum));
}

namespace {

// Word operations the fraction-free elimination of a determinant may take, well under a second: a
// 100 x 100 determinant of twenty-digit entries is within it, one of fifty-digit entries is not.
constexpr double kMaxDeterminantWork = 4.0e8;

// The word operations of the elimination below: step k updates (n - k - 1)^2 entries, each with two
// products and an exact division of numbers of about k + 1 times the entries' bits.
double determinant_work(uint64_t n, size_t entry_bits) {
  double work = 0;
  for (uint64_t k = 0; k + 1 < n; ++k) {
    const double words = std::max(1.0, static_cast<double>((k + 1) * entry_bits) / 64.0);
    const double rest = static_cast<double>(n - k - 1);
    work += rest * rest * 3 * std::pow(words, 1.6);
  }
  return work;
}

}  // namespace

// Each row is first made whole (multiplied by the least common multiple of its denominators), then
// reduced without fractions (Bareiss): every division is exact and each entry stays the size of a
// minor, so no step needs the greatest common divisors that rational arithmetic takes.
std::optional<Result<mpq_class>> exact_matrix_determinant(const Matrix& m) {
  if (!m.exact || m.rows != m.cols) return std::nullopt;
  const uint64_t n = m.rows;
  if (n * n * n > kMaxExactWork) return std::nullopt;
  std::vector<mpz_class> a(n * n);
  mpz_class scale = 1;
  size_t bits = 0;
  for (uint64_t i = 0; i < n; ++i) {
    mpz_class row_scale = 1;
    for (uint64_t j = 0; j < n; ++j)
      mpz_lcm(row_scale.get_mpz_t(), row_scale.get_mpz_t(), (*m.exact)[i * n + j].get_den_mpz_t());
    if (mpz_sizeinbase(row_scale.get_mpz_t(), 2) > kMaxExactBits) return std::nullopt;
    for (uint64_t j = 0; j < n; ++j) {
      const mpq_class& e = (*m.exact)[i * n + j];
      a[i * n + j] = e.get_num() * (row_scale / e.get_den());
      bits = std::max(bits, mpz_sizeinbase(a[i * n + j].get_mpz_t(), 2));
    }
    scale *= row_scale;
  }
  // Hadamard: |det| <= (sqrt(n) * largest)^n.
  if ((bits + log2_ceiling(n)) * n > kMaxExactBits) return std::nullopt;
  if (determinant_work(n, bits + log2_ceiling(n)) > kMaxDeterminantWork) {
    return Result<mpq_class>(EvalError::message(
        "Determinant too large to compute exactly (" + std::to_string(n) + "x" + std::to_string(n) +
        " with entries of " + std::to_string(static_cast<uint64_t>(bits * 0.30103) + 1) + " digits)"));
  }
  mpz_class previous = 1;
  bool negate = false;
  for (uint64_t k = 0; k + 1 < n; ++k) {
    if (evaluation_cancelled()) return Result<mpq_class>(cancelled_error());
    uint64_t pivot = k;
    while (pivot < n && sgn(a[pivot * n + k]) == 0) ++pivot;
    if (pivot == n) return Result<mpq_class>(mpq_class(0));
    if (pivot != k) {
      for (uint64_t j = k; j < n; ++j) std::swap(a[pivot * n + j], a[k * n + j]);
      negate = !negate;
    }
    const mpz_class& p = a[k * n + k];
    for (uint64_t i = k + 1; i < n; ++i) {
      const mpz_class& lead = a[i * n + k];
      for (uint64_t j = k + 1; j < n; ++j) {
        mpz_class& x = a[i * n + j];
        x *= p;
        mpz_submul(x.get_mpz_t(), lead.get_mpz_t(), a[k * n + j].get_mpz_t());
        mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), previous.get_mpz_t());
      }
    }
    previous = p;
  }
  mpq_class det(a[n * n - 1], scale);
  det.canonicalize();
  if (negate) det = -det;
  return Result<mpq_class>(std::move(det));
}

namespace {

// Reduces the rows x cols entries to reduced row echelon form, taking pivots only in the first
// `pivot_cols` columns; the number of pivots, or the cancellation error.
Result<uint64_t> reduce_rows_exactly(Entries& a, uint64_t rows, uint64_t cols, uint64_t pivot_cols) {
  uint64_t rank = 0;
  for (uint64_t col = 0; col < pivot_cols && rank < rows; ++col) {
    if (evaluation_cancelled()) return cancelled_error();
    uint64_t pivot = rank;
    while (pivot < rows && sgn(a[pivot * cols + col]) == 0) ++pivot;
    if (pivot == rows) continue;
    if (pivot != rank) {
      for (uint64_t j = 0; j < cols; ++j) std::swap(a[pivot * cols + j], a[rank * cols + j]);
    }
    const mpq_class p = a[rank * cols + col];
    for (uint64_t j = col; j < cols; ++j) a[rank * cols + j] /= p;
    for (uint64_t row = 0; row < rows; ++row) {
      if (row == rank || sgn(a[row * cols + col]) == 0) continue;
      const mpq_class factor = a[row * cols + col];
      for (uint64_t j = col; j < cols; ++j) a[row * cols + j] -= factor * a[rank * cols + j];
    }
    ++rank;
  }
  return rank;
}

// Multiply-adds an exact elimination may take: its entries are fractions that grow as it goes, so a
// 50 x 50 system, not the 100 x 100 of a product.
constexpr uint64_t kMaxExactEliminationWork = 125'000;

// Whether an exact elimination of a rows x cols matrix of entries of `bits` bits stays within the
// exact limits: every entry it makes is a ratio of minors (Cramer).
bool elimination_fits(uint64_t rows, uint64_t cols, size_t bits) {
  const uint64_t order = std::min(rows, cols);
  return rows * rows * cols <= kMaxExactEliminationWork &&
         (bits + log2_ceiling(order)) * order * 4 <= kMaxExactBits;
}

}  // namespace

std::optional<Result<Matrix>> exact_matrix_solve(const Matrix& a, const Matrix& b) {
  if (!a.exact || !b.exact || a.rows != a.cols || b.rows != a.rows || a.rows == 0 || b.cols == 0)
    return std::nullopt;
  const uint64_t n = a.rows, m = b.cols, width = n + m;
  const size_t bits = std::max(largest_entry_bits(*a.exact), largest_entry_bits(*b.exact));
  if (!elimination_fits(n, width, bits)) return std::nullopt;
  Entries rows(n * width);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = 0; j < n; ++j) rows[i * width + j] = (*a.exact)[i * n + j];
    for (uint64_t j = 0; j < m; ++j) rows[i * width + n + j] = (*b.exact)[i * m + j];
  }
  Result<uint64_t> rank = reduce_rows_exactly(rows, n, width, n);
  if (!rank) return Result<Matrix>(std::move(rank).error());
  if (*rank < n) return std::nullopt;
  Entries solution(n * m);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = 0; j < m; ++j) solution[i * m + j] = std::move(rows[i * width + n + j]);
  }
  return matrix_from_exact(n, m, std::move(solution));
}

std::optional<Result<Matrix>> exact_matrix_rref(const Matrix& m) {
  if (!m.exact || m.rows == 0 || m.cols == 0) return std::nullopt;
  if (!elimination_fits(m.rows, m.cols, largest_entry_bits(*m.exact))) return std::nullopt;
  Entries rows = *m.exact;
  Result<uint64_t> rank = reduce_rows_exactly(rows, m.rows, m.cols, m.cols);
  if (!rank) return Result<Matrix>(std::move(rank).error());
  return matrix_from_exact(m.rows, m.cols, std::move(rows));
}

}  // namespace kiv
