/*
 * Decides, for operations on whole matrices, whether they are worked out on balls or left to
 * doubles. Each function checks that an operand keeps more than its doubles, that the shape fits
 * and, where the work grows fast, that the size is bearable, and then hands over to a ball
 * routine. None sends the caller on to the double routine, while a result, even an error, is the
 * final answer. No state is shared between calls.
 */
#include "kiv/engine/evaluator/operators/kept_matrix_algebra.h"

#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"

namespace kiv {
namespace {

// The largest order eliminated on balls: an elimination takes about n³ ball steps, each some tens
// of times a double's.
constexpr uint64_t kMostKeptEliminationOrder = 64;
// Powers and systems that would take more entry steps than this go on in doubles.
constexpr uint64_t kMostKeptSteps = uint64_t{1} << 22;

bool any_keeps(const Matrix& a, const Matrix& b) {
  return matrix_keeps_numbers(a) || matrix_keeps_numbers(b);
}

bool kept_eliminable(const Matrix& m) {
  return matrix_is_square(m) && m.rows <= kMostKeptEliminationOrder;
}

// The rough count of entry steps of the power: two products of n³ steps per bit of the exponent.
uint64_t kept_power_steps(uint64_t n, uint64_t exponent) {
  // The loop counts the exponent's binary digits. At order 64 an exponent of 255 has 8, giving 2 ·
  // 8 · 64³ = 4194304 steps, exactly the limit and still taken; 256 has 9 and goes on in doubles.
  uint64_t bits = 0;
  for (uint64_t e = exponent; e > 0; e /= 2) ++bits;
  return 2 * bits * n * n * n;
}

}  // namespace

std::optional<Result<Value::Number>> kept_determinant(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  return ball_determinant(m);
}

std::optional<Result<Matrix>> kept_inverse(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  return ball_inverse(m);
}

std::optional<Result<Matrix>> kept_solve(const Matrix& a, const Matrix& b) {
  if (!any_keeps(a, b) || !kept_eliminable(a) || !matrix_has_elements(b) || b.rows != a.rows)
    return std::nullopt;
  const uint64_t n = a.rows, width = b.cols;
  // At order 64 a right side of up to 960 columns passes: 64 · 64 · (64 + 960) is exactly the
  // limit.
  if (n * n * (n + width) > kMostKeptSteps) return std::nullopt;
  return ball_solve(a, b);
}

std::optional<Result<Matrix>> kept_quotient(const Matrix& a, const Matrix& b) {
  if (!any_keeps(a, b) || !kept_eliminable(b) || !matrix_has_elements(a) || a.cols != b.rows)
    return std::nullopt;
  if (a.rows * b.rows * b.rows > kMostKeptSteps) return std::nullopt;
  Result<Matrix> inverse = ball_inverse(b);
  // A failed inverse ends the division with its error; the doubles are not tried after it.
  if (!inverse.ok()) return inverse;
  return ball_matrix_product(a, *inverse);
}

std::optional<Result<Matrix>> kept_power(const Matrix& m, int64_t exponent) {
  if (!matrix_keeps_numbers(m) || !kept_eliminable(m)) return std::nullopt;
  if (exponent == 0 || exponent == 1) return std::nullopt;
  // This range test has to come before the negation below: the caller saturates huge exponents at
  // INT64_MIN, whose negation overflows.
  if (exponent < -static_cast<int64_t>(kMaxMatrixPower) || exponent > static_cast<int64_t>(kMaxMatrixPower))
    return std::nullopt;
  const uint64_t magnitude_of_exponent = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
  if (kept_power_steps(m.rows, magnitude_of_exponent) > kMostKeptSteps) return std::nullopt;
  return ball_power(m, exponent);
}

std::optional<Result<Matrix>> kept_cross(const Matrix& a, const Matrix& b) {
  if (!any_keeps(a, b)) return std::nullopt;
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != 3 || b.entries.size() != 3)
    return std::nullopt;
  return ball_cross(a, b);
}

std::optional<Result<Value::Number>> kept_trace(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_is_square(m)) return std::nullopt;
  return ball_trace(m);
}

std::optional<Result<Value::Number>> kept_norm(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_has_elements(m)) return std::nullopt;
  return ball_norm(m);
}

}  // namespace kiv
