// Which operators a matrix takes with a number or with another matrix.

#include "kiv/engine/evaluator/operators/matrices.h"

#include <cstdint>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

StageOutcome matrix_with_number(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  if (ops.op == BinaryOp::Pow) {
    if (!is_integral(ops.right.as<Value::Number>().value)) {
      return EvalError::message("Matrix exponentiation expects an integer exponent");
    }
    return matrix_arithmetic(ops.op, ops.left, ops.right);
  }
  return operator_message("Unsupported operation on matrix and scalar: {}", ops.op);
}

StageOutcome number_with_matrix(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  return operator_message("Unsupported operation on scalar and matrix: {}", ops.op);
}

StageOutcome matrix_operands(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  return operator_message("Unsupported operation on two matrices: {}", ops.op);
}

Result<Matrix> two_matrix_result(BinaryOp op, const Value& left, const Value& right) {
  const Matrix& a = left.as<Value::Matrix>();
  const Matrix& b = right.as<Value::Matrix>();
  switch (op) {
    case BinaryOp::Add: return matrix_add(a, b);
    case BinaryOp::Sub: return matrix_sub(a, b);
    case BinaryOp::Mul: return matrix_multiply(a, b);
    default: {
      KIV_TRY(Matrix inverse, matrix_inverse(b));
      return matrix_multiply(a, inverse);
    }
  }
}

// The exponent is whole (checked by the caller); it saturates at the 64-bit limits.
int64_t saturated_exponent(double x) {
  if (x >= 9223372036854775807.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(x);
}

Result<Matrix> matrix_number_result(BinaryOp op, const Matrix& m, const Value& right) {
  const double x = right.as<Value::Number>().value;
  switch (op) {
    case BinaryOp::Add: return matrix_add_scalar(m, x);
    case BinaryOp::Sub: return matrix_sub_scalar(m, x);
    case BinaryOp::Mul: return matrix_mul_scalar(m, x);
    case BinaryOp::Div: return matrix_div_scalar(m, x);
    default: return matrix_power(m, saturated_exponent(x));
  }
}

Result<Matrix> number_matrix_result(BinaryOp op, double x, const Matrix& m) {
  switch (op) {
    case BinaryOp::Add: return matrix_add_scalar(m, x);
    case BinaryOp::Sub: return scalar_sub_matrix(m, x);
    case BinaryOp::Mul: return matrix_mul_scalar(m, x);
    default: return scalar_div_matrix(m, x);
  }
}

}  // namespace

EvalResult matrix_arithmetic(BinaryOp op, const Value& left, const Value& right) {
  Result<Matrix> result = [&]() -> Result<Matrix> {
    if (left.is<Value::Matrix>() && right.is<Value::Matrix>()) return two_matrix_result(op, left, right);
    if (left.is<Value::Matrix>()) return matrix_number_result(op, left.as<Value::Matrix>(), right);
    return number_matrix_result(op, left.as<Value::Number>().value, right.as<Value::Matrix>());
  }();
  if (!result) return std::move(result).error();
  return Value(std::move(result).value());
}

StageOutcome matrix_pairs(BinaryOperands& ops) {
  const bool left_matrix = ops.left.is<Value::Matrix>();
  const bool right_matrix = ops.right.is<Value::Matrix>();
  if (left_matrix && right_matrix) return matrix_operands(ops);
  if (left_matrix) {
    if (is_exact_number(ops.right)) {
      ops.right = exact_as_number(ops.right);
      return StageOutcome::restart();
    }
    if (ops.right.is<Value::Number>()) return matrix_with_number(ops);
  } else if (right_matrix) {
    if (is_exact_number(ops.left)) {
      ops.left = exact_as_number(ops.left);
      return StageOutcome::restart();
    }
    if (ops.left.is<Value::Number>()) return number_with_matrix(ops);
  }
  return StageOutcome::declined();
}

}  // namespace kiv
