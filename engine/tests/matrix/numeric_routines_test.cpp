#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"

namespace kiv::matrix_tests {
namespace {

// Results keep every digit they have, and a difference that cancels to the rounding of its terms
// is zero: no cut to ten places either way.
TEST(EliminationNoise, DigitsAreKeptAndCancelledNoiseIsZero) {
  EXPECT_EQ(*matrix_determinant(Matrix{{1.23456789012345, 0, 0, 1}, 2, 2}), 1.23456789012345);
  EXPECT_DOUBLE_EQ(*matrix_determinant(Matrix{{1e-20, 0, 0, 3e-20}, 2, 2}), 3e-40);
  EXPECT_DOUBLE_EQ(*matrix_determinant(Matrix{{0.1, 0.2, 0.3, 0.4}, 2, 2}), -0.02);
  // 0.1·3 is 0.30000000000000004: beside 0.3 · 0.1 the difference is rounding alone.
  EXPECT_EQ(*matrix_determinant(Matrix{{0.1 * 3, 0.3, 0.1, 0.1}, 2, 2}), 0.0);
  auto reduced = matrix_rref(Matrix{{0.1, 0.2, 0.3, 0.3, 0.7, 0.9}, 2, 3});
  ASSERT_TRUE(reduced.ok());
  EXPECT_EQ(reduced->entries[0], 1.0);
  EXPECT_EQ(reduced->entries[1], 0.0);
  EXPECT_DOUBLE_EQ(reduced->entries[2], 3.0);
  EXPECT_EQ(reduced->entries[3], 0.0);
  EXPECT_EQ(reduced->entries[4], 1.0);
  EXPECT_EQ(reduced->entries[5], 0.0);
}

TEST(MatrixConstruction, TheTypesRules) {
  EXPECT_EQ(matrix_from_data(0, 7, {1, 2, 3})->entries.size(), 0u);
  EXPECT_EQ(matrix_from_data(1001, 1, {}).error(),
            EvalError::message("Matrix dimensions 1001x1 exceed maximum supported dimension of 1000"));
  EXPECT_EQ(matrix_from_data(2, 2, {1, 2, 3}).error(),
            EvalError::message("Matrix data length 3 does not match dimensions 2x2"));
  EXPECT_EQ(matrix_from_data(1, 2, {1, NAN}).error(), EvalError::message("Result is undefined (NaN)"));
  EXPECT_EQ(matrix_from_data(1, 2, {INFINITY, 1}).error(), EvalError(EvalError::Overflow{}));
  EXPECT_EQ(matrix_identity(1001).error(),
            EvalError::message("Matrix dimension 1001 exceeds maximum supported dimension of 1000"));
  EXPECT_EQ(matrix_reshape(Matrix{{1, 2}, 1, 2}, UINT64_MAX, 2).error(), EvalError(EvalError::Overflow{}));
  const Matrix flat = matrix_flatten(Matrix{}).value();
  EXPECT_EQ(flat.rows, 1u);
  EXPECT_EQ(flat.cols, 0u);
  const Matrix back = matrix_transpose(flat).value();
  EXPECT_EQ(back.rows, 1u);
  EXPECT_EQ(back.cols, 0u);
  EXPECT_EQ(matrix_div_scalar(Matrix{}, 0).error(), EvalError(EvalError::DivisionByZero{}));
  EXPECT_EQ(scalar_div_matrix(Matrix{}, 1)->entries.size(), 0u);
  EXPECT_EQ(matrix_div_scalar(Matrix{{1}, 1, 1}, NAN).error(),
            EvalError::message("Result is undefined (NaN)"));
}

// A random symmetric matrix: the eigenvalues add up to the trace and multiply to the determinant.
TEST(Eigenvalues, RandomSymmetricMatrixKeepsTraceAndDeterminant) {
  std::mt19937_64 generator(20);
  std::uniform_real_distribution<double> element(-1, 1);
  const uint64_t n = 20;
  Matrix m{std::vector<double>(n * n), n, n};
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i; j < n; ++j) {
      const double x = element(generator);
      m.entries[i * n + j] = x;
      m.entries[j * n + i] = x;
    }
  }
  auto values = matrix_eigenvalues(m);
  ASSERT_TRUE(values.ok()) << eval_error_display(values.error());
  ASSERT_EQ(values->cols, n);
  double sum = 0, product = 1;
  for (double v : values->entries) {
    sum += v;
    product *= v;
  }
  EXPECT_NEAR(sum, *matrix_trace(m), 1e-8);
  const double det = *matrix_determinant(m);
  EXPECT_NEAR(product, det, 1e-6 * std::fabs(det));
  EXPECT_TRUE(std::is_sorted(values->entries.rbegin(), values->entries.rend()));
}

TEST(Eigenvalues, LargeElementsConvergeToo) {
  const Matrix m{{4e9, 1e9, 0, 1e9, 3e9, 2e9, 0, 2e9, 5e9}, 3, 3};
  auto values = matrix_eigenvalues(m);
  ASSERT_TRUE(values.ok()) << eval_error_display(values.error());
  EXPECT_NEAR(values->entries[0] + values->entries[1] + values->entries[2], 12e9, 1e-3);
}

// The second difference matrix [2, -1; -1, 2, -1; …] of order n has the eigenvalues
// 2 - 2 cos(kπ / (n + 1)): each ball holds its own, and is narrow, at any scale.
TEST(Eigenvalues, LargeSymmetricMatricesAreEnclosedByTheirBound) {
  const uint64_t n = 60;
  for (const double scale : {1.0, 0x1p-900, 0x1p900}) {
    Matrix m{std::vector<double>(n * n, 0.0), n, n};
    for (uint64_t i = 0; i < n; ++i) {
      m.entries[i * n + i] = 2 * scale;
      if (i + 1 < n) m.entries[i * n + i + 1] = m.entries[(i + 1) * n + i] = -scale;
    }
    std::optional<Result<Matrix>> values = symmetric_ball_eigenvalues(m);
    ASSERT_TRUE(values && values->ok());
    const std::vector<Value::Number> balls = matrix_entry_numbers(**values);
    ASSERT_EQ(balls.size(), n);
    for (uint64_t k = 1; k <= n; ++k) {
      const long double truth =
          (2 - 2 * std::cos(static_cast<long double>(n + 1 - k) * M_PIl / static_cast<long double>(n + 1)));
      const Value::Number& ball = balls[k - 1];
      const long double off = std::fabs(static_cast<long double>(ball.value() / scale) - truth);
      EXPECT_LE(off, static_cast<long double>(ball.radius() / scale) + 1e-17L) << "k = " << k;
      EXPECT_LT(ball.radius() / scale, 1e-12) << "k = " << k;
    }
  }
  // Mirrored entries whose balls differ make no symmetric matrix, however near.
  Result<Matrix> open = matrix_of_numbers(3, 3, {1, Value::Number::unsure(2, 1e-9), 0, 2, 1, 0, 0, 0, 1});
  ASSERT_TRUE(open.ok());
  std::optional<Result<Matrix>> refused = symmetric_ball_eigenvalues(*open);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->error(), EvalError::message(kSymmetricEigenvaluesMessage));
}

// A rank proof costs the order cubed in every run of enclosures it tests: a hundred distinct
// eigenvalues of two-word size at 100 rows ask too much and keep their enclosures, while the same
// order and size in two runs is proven.
TEST(Eigenvalues, RankProofsStayWithinTheirWork) {
  const uint64_t n = 100;
  const mpz_class big = mpz_class(1) << 70;
  for (const bool distinct : {true, false}) {
    std::vector<mpq_class> entries(n * n, 0);
    std::vector<Ball> balls(n);
    for (uint64_t i = 0; i < n; ++i) {
      const mpz_class value = big * (distinct ? n - i : (i < n / 2 ? 2 : 1));
      entries[i * n + i] = value;
      set_ball_rational(balls[i].get(), mpq_class(value), 128);
      mag_set_d(arb_radref(balls[i].get()), 0.25);
    }
    const std::vector<std::optional<mpq_class>> proven = proven_rational_eigenvalues(entries, n, balls);
    for (uint64_t i = 0; i < n; ++i) {
      if (distinct) {
        EXPECT_FALSE(proven[i].has_value()) << i;
      } else {
        ASSERT_TRUE(proven[i].has_value()) << i;
        EXPECT_EQ(*proven[i], entries[i * n + i]) << i;
      }
    }
  }
}

// Pivots are the entries the balls tell from zero; a ball about zero leaves the rank unsure, its
// sure pivots a lower bound.
TEST(BallRowReduction, PivotsAreWhatTheBallsTellFromZero) {
  struct Case {
    std::vector<Value::Number> entries;
    uint64_t rank;
    bool sure;
  };
  const Value::Number one_ish = Value::Number::unsure(1, 1e-20);
  const Case cases[] = {
      {{one_ish, 2, 2, 4}, 1, false},   // 4 - 2·2/1ish holds zero
      {{one_ish, 2, 2, 4.5}, 2, true},  // 0.5 does not
      {{one_ish, 0, 0, 0}, 1, true},    // exact zeros are no pivots, surely
      {{0, 0, 0, one_ish}, 1, true},
  };
  for (const Case& row : cases) {
    Result<Matrix> m = matrix_of_numbers(2, 2, row.entries);
    ASSERT_TRUE(m.ok());
    std::optional<Result<BallRowReduction>> reduced = ball_row_reduction(*m);
    ASSERT_TRUE(reduced && reduced->ok());
    EXPECT_EQ((*reduced)->rank, row.rank);
    EXPECT_EQ((*reduced)->sure, row.sure);
  }
  // Too large to reduce on balls: left to the caller.
  Result<Matrix> large = matrix_marked_unsure(matrix_filled(300, 300, 1.5));
  ASSERT_TRUE(large.ok());
  EXPECT_FALSE(ball_row_reduction(*large).has_value());
}

TEST(Products, ZeroElementsOfTheLeftAreSkipped) {
  // 0 * 1e308 * 10 would overflow if the zero's products were formed.
  auto product = matrix_multiply(Matrix{{0, 1}, 1, 2}, Matrix{{1e308, 1e308, 1, 2}, 2, 2});
  ASSERT_TRUE(product.ok());
  EXPECT_EQ(product->entries, (std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace kiv::matrix_tests
