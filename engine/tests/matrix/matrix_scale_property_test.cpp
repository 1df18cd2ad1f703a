/*
 * Checks the floating-point matrix routines against Gauss-Jordan elimination in rationals. Each
 * test draws integer matrices from its own seeded generator, scales them by powers of ten and
 * passes them to the routine under test; reduce supplies the exact answer and close judges the
 * difference. Eigenvalues have no rational reference here, so they are compared with the run at
 * 10^0 and with the trace.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/model/big_convert.h"

// Seeded float matrices (small integers times √2) at every scale from 10^-15 to 10^15: det, inv,
// linsolve, rank, rref and eig give the same answers at each scale as the exact arithmetic of the
// same entries does, to the rounding of doubles. No tolerance of theirs is a fixed size.

namespace kiv::matrix_tests {
namespace {

using Exact = std::vector<std::vector<mpq_class>>;

// Works from the stored doubles, not from the ideal multiples of √2, so the rounding done in
// scaled does not count against the routine under test.
Exact exact_rows(const Matrix& m) {
  Exact rows(m.rows, std::vector<mpq_class>(m.cols));
  for (uint64_t i = 0; i < m.rows; ++i) {
    for (uint64_t j = 0; j < m.cols; ++j) rows[i][j] = bigrat_from_double(m.entries[i * m.cols + j]);
  }
  return rows;
}

// The reduced row echelon form in rationals; the rank is its count of pivots, the determinant the
// product of the pivots with the sign of the swaps (square matrices).
struct Reduced {
  Exact rows;
  size_t rank = 0;
  // One is the empty product; each pivot multiplies it, each swap flips its sign, and a missing
  // pivot makes it zero for good.
  mpq_class det = 1;
};

// The rows are taken by value, so the elimination can work in place without touching the caller's
// matrix. For [0, 2; 3, 4] the rows swap, the pivots are 3 and 2, and the determinant is -(3 · 2)
// = -6.
Reduced reduce(Exact rows) {
  Reduced out;
  const size_t n = rows.size(), m = rows.empty() ? 0 : rows[0].size();
  size_t r = 0;
  // r is the next row to receive a pivot and moves only when column k has one, so at the end it
  // equals the rank.
  for (size_t k = 0; k < m && r < n; ++k) {
    // Any nonzero entry will do as a pivot: exact arithmetic has no rounding to limit by choosing
    // the largest.
    size_t found = r;
    while (found < n && sgn(rows[found][k]) == 0) ++found;
    if (found == n) {
      out.det = 0;
      continue;
    }
    if (found != r) {
      std::swap(rows[found], rows[r]);
      out.det = -out.det;
    }
    // A copy, because dividing the row turns this very entry into 1 partway through.
    const mpq_class pivot = rows[r][k];
    out.det *= pivot;
    for (mpq_class& x : rows[r]) x /= pivot;
    for (size_t i = 0; i < n; ++i) {
      // Rows above the pivot are cleared as well as those below, which makes the form reduced and
      // lets solutions be read off directly.
      if (i == r || sgn(rows[i][k]) == 0) continue;
      // Also a copy: the entry becomes zero at j = k, while later columns still need the factor.
      const mpq_class factor = rows[i][k];
      for (size_t j = 0; j < m; ++j) rows[i][j] -= factor * rows[r][j];
    }
    ++r;
  }
  // Covers matrices with more rows than columns, where the columns can run out without one of them
  // lacking a pivot.
  if (r < n) out.det = 0;
  out.rows = std::move(rows);
  out.rank = r;
  return out;
}

// Whether a double is the rational to `digits` of the scale given: within scale · 10^-digits.
::testing::AssertionResult close(double computed, const mpq_class& expected, double scale, int digits = 9) {
  // The subtraction is done in rationals and only its result is rounded, so close values lose
  // nothing to cancellation.
  const double difference = std::fabs(mpq_class(bigrat_from_double(computed) - expected).get_d());
  // A scale of 200 at 9 digits allows 2e-7. The bound is absolute within that scale, so an
  // expected zero can be compared too.
  if (difference <= scale * std::pow(10.0, -digits)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << computed << " is not " << expected.get_d() << " to " << digits << " digits of " << scale;
}

double largest(const Exact& rows) {
  double size = 0;
  for (const auto& row : rows) {
    for (const mpq_class& x : row) size = std::max(size, std::fabs(x.get_d()));
  }
  return size;
}

class Draws {
 public:
  explicit Draws(unsigned seed) : random_(seed) {}

  // Small integers; `rank` below the order makes a product of two thin integer matrices.
  std::vector<long> integers(size_t n, size_t rank) {
    // Both ends are included, so with at most 6 terms of at most 81 an element stays within 486
    // and converts to double exactly.
    std::uniform_int_distribution<long> digit(-9, 9);
    // An n x rank matrix times a rank x n one has at most that rank. The draws can fall below it,
    // so callers take the true rank from reduce.
    std::vector<long> left(n * rank), right(rank * n), out(n * n, 0);
    for (long& x : left) x = digit(random_);
    for (long& x : right) x = digit(random_);
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        for (size_t k = 0; k < rank; ++k) out[i * n + j] += left[i * rank + k] * right[k * n + j];
      }
    }
    return out;
  }
  size_t order() { return std::uniform_int_distribution<size_t>(2, 6)(random_); }

 private:
  // The state runs on from round to round, so an added or reordered draw changes every later
  // matrix of that test.
  std::mt19937_64 random_;
};

// The integers times √2 · 10^k, as doubles.
Matrix scaled(const std::vector<long>& integers, size_t rows, size_t cols, int k) {
  Matrix m{std::vector<double>(integers.size()), rows, cols};
  // √2 leaves nonzero entries rounded, so rows that are dependent as integers may be dependent
  // only up to rounding after scaling.
  const double factor = std::sqrt(2.0) * std::pow(10.0, k);
  for (size_t i = 0; i < integers.size(); ++i) m.entries[i] = static_cast<double>(integers[i]) * factor;
  return m;
}

TEST(MatrixScaleProperty, DeterminantInverseAndSolutionAtEveryScale) {
  Draws draws(92);
  for (int round = 0; round < 60; ++round) {
    const size_t n = draws.order();
    const std::vector<long> integers = draws.integers(n, n);
    const Matrix whole{std::vector<double>(integers.begin(), integers.end()), n, n};
    // Decided on the integers, which doubles hold exactly. The scaled entries could have a tiny
    // nonzero exact determinant from rounding alone.
    const bool singular = reduce(exact_rows(whole)).rank < n;
    for (int k = -15; k <= 15; ++k) {
      const Matrix a = scaled(integers, n, n, k);
      SCOPED_TRACE("order " + std::to_string(n) + " at 10^" + std::to_string(k));
      const Exact exact = exact_rows(a);
      const Reduced reference = reduce(exact);
      const Result<double> det = matrix_determinant(a);
      ASSERT_TRUE(det.ok());
      if (singular) {
        // Exactly zero is required, not merely something small: no fixed threshold could separate
        // the two across thirty powers of ten.
        EXPECT_EQ(*det, 0.0);
        EXPECT_FALSE(matrix_inverse(a).ok());
        continue;
      }
      // The determinant of n factors: its scale is the product of the rows' sizes.
      double det_scale = 1;
      // The product of the rows' absolute sums bounds the determinant: for [1, 2; 3, 4] it is 3 ·
      // 7 = 21 against 2. Terms that cancel are thus measured by their own size, not by what is
      // left.
      for (const auto& row : exact) {
        double row_size = 0;
        for (const mpq_class& x : row) row_size += std::fabs(x.get_d());
        det_scale *= row_size;
      }
      EXPECT_TRUE(close(*det, reference.det, det_scale));
      // The inverse, and a solution, from the exact reduction of [a | identity] and [a | b].
      Exact augmented = exact;
      for (size_t i = 0; i < n; ++i) {
        // Columns 0 to n - 1 hold a, the next n the identity, and column 2n the right side 1, 2,
        // …, n. For n = 2 the reduced rows have the inverse in columns 2 and 3 and the solution in
        // column 4.
        augmented[i].resize(2 * n + 1, 0);
        augmented[i][n + i] = 1;
        augmented[i][2 * n] = mpq_class(static_cast<long>(i) + 1);
      }
      const Reduced solved = reduce(augmented);
      const Result<Matrix> inverse = matrix_inverse(a);
      ASSERT_TRUE(inverse.ok()) << eval_error_display(inverse.error());
      Exact inverse_reference(n, std::vector<mpq_class>(n));
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) inverse_reference[i][j] = solved.rows[i][n + j];
      }
      // Elements are judged against the largest one, so a small element of the inverse need not
      // have 8 digits of its own.
      const double inverse_scale = largest(inverse_reference);
      std::vector<double> b(n);
      // Must stay equal to the last augmented column, or the two solutions belong to different
      // systems.
      for (size_t i = 0; i < n; ++i) b[i] = static_cast<double>(i) + 1;
      const Result<Matrix> solution = matrix_solve(a, Matrix{b, n, 1});
      ASSERT_TRUE(solution.ok()) << eval_error_display(solution.error());
      double solution_scale = 0;
      for (size_t i = 0; i < n; ++i)
        solution_scale = std::max(solution_scale, std::fabs(solved.rows[i][2 * n].get_d()));
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
          EXPECT_TRUE(close(inverse->entries[i * n + j], inverse_reference[i][j], inverse_scale, 8));
        }
        EXPECT_TRUE(close(solution->entries[i], solved.rows[i][2 * n], solution_scale, 8));
      }
    }
  }
}

TEST(MatrixScaleProperty, RankAndReducedFormAtEveryScale) {
  Draws draws(77);
  for (int round = 0; round < 60; ++round) {
    const size_t n = draws.order();
    // Cycles through 1 to n: for n = 4, round 6 asks for rank 3.
    const size_t rank = 1 + round % n;
    const std::vector<long> integers = draws.integers(n, rank);
    Matrix whole{std::vector<double>(integers.begin(), integers.end()), n, n};
    // Reduced once per round from the unscaled integers, since rounding in the scaled entries
    // could show up as extra exact rank.
    const Reduced reference = reduce(exact_rows(whole));
    for (int k = -15; k <= 15; ++k) {
      const Matrix a = scaled(integers, n, n, k);
      SCOPED_TRACE("order " + std::to_string(n) + " of rank " + std::to_string(reference.rank) + " at 10^" +
                   std::to_string(k));
      const Result<uint64_t> found = matrix_rank(a);
      ASSERT_TRUE(found.ok());
      EXPECT_EQ(*found, reference.rank);
      // The reduced form does not depend on the scale: the integers' own, to the rounding.
      const Result<Matrix> reduced = matrix_rref(a);
      ASSERT_TRUE(reduced.ok());
      // At least 1, so that an all-zero draw still leaves a nonzero tolerance.
      const double size = std::max(1.0, largest(reference.rows));
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
          EXPECT_TRUE(close(reduced->entries[i * n + j], reference.rows[i][j], size));
      }
    }
  }
}

TEST(MatrixScaleProperty, EigenvaluesAtEveryScale) {
  Draws draws(85);
  for (int round = 0; round < 60; ++round) {
    const size_t n = draws.order();
    std::vector<long> integers = draws.integers(n, n);
    // Symmetric: the upper triangle mirrored.
    for (size_t i = 0; i < n; ++i) {
      // Mirrored before scaling, so both entries of a pair go through the same multiplication and
      // stay equal to the last bit.
      for (size_t j = 0; j < i; ++j) integers[i * n + j] = integers[j * n + i];
    }
    const Result<Matrix> unit = matrix_eigenvalues(scaled(integers, n, n, 0));
    ASSERT_TRUE(unit.ok());
    double trace = 0, size = 0;
    for (size_t i = 0; i < n; ++i) trace += static_cast<double>(integers[i * n + i]) * std::sqrt(2.0);
    // The largest eigenvalue by magnitude sets the tolerances, since small eigenvalues carry
    // rounding errors of its size.
    for (double v : unit->entries) size = std::max(size, std::fabs(v));
    EXPECT_NEAR(std::accumulate(unit->entries.begin(), unit->entries.end(), 0.0), trace, 1e-12 * size * n);
    for (int k = -15; k <= 15; ++k) {
      SCOPED_TRACE("order " + std::to_string(n) + " at 10^" + std::to_string(k));
      const Result<Matrix> values = matrix_eigenvalues(scaled(integers, n, n, k));
      ASSERT_TRUE(values.ok()) << eval_error_display(values.error());
      ASSERT_EQ(values->entries.size(), n);
      const double scale = std::pow(10.0, k);
      // Pairs by position, so the routine must return eigenvalues in the same order at each scale.
      for (size_t i = 0; i < n; ++i) EXPECT_NEAR(values->entries[i] / scale, unit->entries[i], 1e-10 * size);
    }
  }
}

// What a matrix is (complex eigenvalues, not symmetric, singular) does not change with its scale.
TEST(MatrixScaleProperty, RefusalsAtEveryScale) {
  for (int k = -15; k <= 15; ++k) {
    SCOPED_TRACE("at 10^" + std::to_string(k));
    // A quarter turn has the eigenvalues ±i, and scaling only stretches them along the imaginary
    // axis.
    const Result<Matrix> rotation = matrix_eigenvalues(scaled({0, -1, 1, 0}, 2, 2, k));
    ASSERT_FALSE(rotation.ok());
    EXPECT_EQ(eval_error_display(rotation.error()),
              "Evaluation error: Matrix has complex eigenvalues (only real eigenvalues supported)");
    const Result<Matrix> skew = matrix_eigenvalues(scaled({2, 1, 0, 0, 3, 1, 1, 0, 4}, 3, 3, k));
    ASSERT_FALSE(skew.ok());
    EXPECT_EQ(eval_error_display(skew.error()),
              "Evaluation error: Eigenvalues for matrices > 2x2 currently require a symmetric matrix");
    // The first and third rows add up to twice the second. After scaling this may hold only to
    // rounding, yet the matrix must still be refused as singular.
    const Result<Matrix> singular = matrix_inverse(scaled({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3, k));
    ASSERT_FALSE(singular.ok());
    EXPECT_EQ(eval_error_display(singular.error()),
              "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted");
  }
}

}  // namespace
}  // namespace kiv::matrix_tests
