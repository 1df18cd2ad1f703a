/*
 * Sends sums, products, scalar steps and dot products of matrices to the ball routines when an
 * operand holds more than its doubles. The tests run from the cheap question of whether balls are
 * needed at all to shape, size and zero divisors. An answer of none means that the caller should
 * try its next route, so a refused shape is reported there and not here.
 */
#include "kiv/engine/evaluator/operators/kept_matrix_steps.h"

#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

// Products above this many entry steps go on in doubles: a step on balls costs some tens of times
// a double's.
constexpr uint64_t kMostKeptProductSteps = uint64_t{1} << 20;

bool same_shape(const Matrix& a, const Matrix& b) {
  return a.rows == b.rows && a.cols == b.cols && a.entries.size() == b.entries.size();
}

bool exactly_zero(const Value::Number& x) {
  // A number past a double's range can read as 0 through value() without being zero, as exp(-1000)
  // does, so the double counts only where the number is neither wide nor inexact.
  return !x.is_wide() && !x.inexact() && x.value() == 0;
}

BallStep ball_step_of(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return BallStep::Add;
    case BinaryOp::Sub: return BallStep::Sub;
    case BinaryOp::Mul: return BallStep::Mul;
    default: return BallStep::Div;
  }
}

}  // namespace

std::optional<Result<Matrix>> kept_matrices_step(BinaryOp op, const Matrix& a, const Matrix& b) {
  if (!matrix_keeps_numbers(a) && !matrix_keeps_numbers(b)) return std::nullopt;
  if (!matrix_has_elements(a) || !matrix_has_elements(b)) return std::nullopt;
  if (op == BinaryOp::Add || op == BinaryOp::Sub) {
    if (!same_shape(a, b)) return std::nullopt;
    return ball_matrices_sum(a, b, op == BinaryOp::Sub);
  }
  // A division of two matrices also ends here with none; the caller then takes it through the
  // inverse of the divisor.
  if (op != BinaryOp::Mul || a.cols != b.rows) return std::nullopt;
  // 101 · 101 · 101 = 1030301 steps are within the limit of 1048576; 102 · 102 · 102 = 1061208 are
  // not.
  if (a.rows * a.cols * b.cols > kMostKeptProductSteps) return std::nullopt;
  return ball_matrix_product(a, b);
}

std::optional<Result<Matrix>> kept_matrix_scalar_step(BinaryOp op, const Matrix& m, const Value::Number& x,
                                                      bool matrix_first, const mpq_class* exact_scalar) {
  if (!matrix_keeps_numbers(m) && !keeps_more_than_double(x)) return std::nullopt;
  if (!matrix_has_elements(m) || !is_basic_arithmetic(op)) return std::nullopt;
  // A division by an exact zero is the double routine's error.
  if (op == BinaryOp::Div) {
    if (matrix_first && exactly_zero(x)) return std::nullopt;
    // With the scalar first every entry is a divisor, so a single exact zero among them passes the
    // whole division on.
    if (!matrix_first) {
      for (size_t i = 0; i < m.entries.size(); ++i) {
        if (exactly_zero(matrix_entry_number(m, i))) return std::nullopt;
      }
    }
  }
  return ball_matrix_scalar(ball_step_of(op), m, x, matrix_first, exact_scalar);
}

std::optional<Result<Value::Number>> kept_dot(const Matrix& a, const Matrix& b) {
  if (!matrix_keeps_numbers(a) && !matrix_keeps_numbers(b)) return std::nullopt;
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != b.entries.size())
    return std::nullopt;
  return ball_dot(a, b);
}

}  // namespace kiv
