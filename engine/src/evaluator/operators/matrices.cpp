// Which operators a matrix takes with a number or with another matrix.

#include "kiv/engine/evaluator/operators/matrices.h"

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

bool is_exact_number(const Value& v) {
  return v.is<Value::BigInteger>() || v.is<Value::BigRational>();
}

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

StageOutcome two_matrices(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  return operator_message("Unsupported operation on two matrices: {}", ops.op);
}

}  // namespace

// Seam: the dense-matrix operations (scalar and element-wise arithmetic, product, inverse, power)
// arrive with the matrix library; until then every admitted matrix operation answers this.
EvalResult matrix_arithmetic(BinaryOp, const Value&, const Value&) {
  return not_available_yet(seams::kMatrices);
}

StageOutcome matrix_pairs(BinaryOperands& ops) {
  const bool left_matrix = ops.left.is<Value::Matrix>();
  const bool right_matrix = ops.right.is<Value::Matrix>();
  if (left_matrix && right_matrix) return two_matrices(ops);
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
