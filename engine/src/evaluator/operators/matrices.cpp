// Which operators a matrix takes with a number or with another matrix.

#include "kiv/engine/evaluator/operators/matrices.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_matrix_algebra.h"
#include "kiv/engine/evaluator/operators/kept_matrix_steps.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The exponent is tested on its double. Infinities and NaN fail the test as 2.5 does, so the
// saturating conversion further on meets whole values only.
StageOutcome matrix_with_number(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  if (ops.op == BinaryOp::Pow) {
    if (!is_integral(ops.right.as<Value::Number>().value())) {
      return EvalError::message("Matrix exponentiation expects an integer exponent");
    }
    return matrix_arithmetic(ops.op, ops.left, ops.right);
  }
  return operator_message("Unsupported operation on matrix and scalar: {}", ops.op);
}

// Unlike the matrix-first case, a power is refused here: 2 ^ m gets the message.
StageOutcome number_with_matrix(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  return operator_message("Unsupported operation on scalar and matrix: {}", ops.op);
}

StageOutcome matrix_operands(BinaryOperands& ops) {
  if (is_basic_arithmetic(ops.op)) return matrix_arithmetic(ops.op, ops.left, ops.right);
  return operator_message("Unsupported operation on two matrices: {}", ops.op);
}

// Exact matrices keep +, - and * exact; none for the rest, and where no exact answer is given.
std::optional<Result<Matrix>> exact_two_matrix_result(BinaryOp op, const Matrix& a, const Matrix& b) {
  switch (op) {
    case BinaryOp::Add: return exact_matrix_add(a, b, false);
    case BinaryOp::Sub: return exact_matrix_add(a, b, true);
    case BinaryOp::Mul: return exact_matrix_multiply(a, b);
    default: return std::nullopt;
  }
}

// Tries the most faithful route first: exact entries, then balls, then plain doubles. A route that
// answers none lets the next one try, but an error from it is final. Division gets none from both
// of the first two helpers, so it always reaches the default case below.
Result<Matrix> two_matrix_result(BinaryOp op, const Value& left, const Value& right) {
  const Matrix& a = left.as<Value::Matrix>();
  const Matrix& b = right.as<Value::Matrix>();
  if (std::optional<Result<Matrix>> exact = exact_two_matrix_result(op, a, b)) return std::move(*exact);
  if (std::optional<Result<Matrix>> kept = kept_matrices_step(op, a, b)) return std::move(*kept);
  switch (op) {
    case BinaryOp::Add: return matrix_add(a, b);
    case BinaryOp::Sub: return matrix_sub(a, b);
    case BinaryOp::Mul: return matrix_multiply(a, b);
    default: {
      // a / b is a times the inverse of b, in that order, since matrix products do not commute.
      // The ball version comes first, and the doubles take over only when it declines.
      if (std::optional<Result<Matrix>> kept = kept_quotient(a, b)) return std::move(*kept);
      KIV_TRY(Matrix inverse, matrix_inverse(b));
      return matrix_multiply(a, inverse);
    }
  }
}

// The exponent is whole (checked by the caller); it saturates at the 64-bit limits.
int64_t saturated_exponent(double x) {
  // The literal rounds to 2^63 as a double, one more than INT64_MAX, so >= catches the first value
  // whose cast would be undefined. The largest double below it, 2^63 - 1024, still converts
  // exactly.
  if (x >= 9223372036854775807.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(x);
}

Result<Matrix> matrix_number_result(BinaryOp op, const Matrix& m, const Value& right) {
  if (op != BinaryOp::Pow) {
    if (auto kept = kept_matrix_scalar_step(op, m, right.as<Value::Number>(), true)) return std::move(*kept);
  }
  const double x = right.as<Value::Number>().value();
  switch (op) {
    case BinaryOp::Add: return matrix_add_scalar(m, x);
    case BinaryOp::Sub: return matrix_sub_scalar(m, x);
    case BinaryOp::Mul: return matrix_mul_scalar(m, x);
    case BinaryOp::Div: return matrix_div_scalar(m, x);
    default: {
      const int64_t exponent = saturated_exponent(x);
      // An exponent saturated above is past the range kept_power accepts, so it answers none and
      // matrix_power has the last word.
      if (std::optional<Result<Matrix>> kept = kept_power(m, exponent)) return std::move(*kept);
      return matrix_power(m, exponent);
    }
  }
}

Result<Matrix> number_matrix_result(BinaryOp op, const Value::Number& number, const Matrix& m) {
  if (auto kept = kept_matrix_scalar_step(op, m, number, false)) return std::move(*kept);
  const double x = number.value();
  switch (op) {
    case BinaryOp::Add: return matrix_add_scalar(m, x);
    // Subtraction and division need routines of their own because the number stands on the left:
    // 10 - [1, 2] is [9, 8], not [-9, -8]. Sums and products with a number can share the
    // matrix-first ones.
    case BinaryOp::Sub: return scalar_sub_matrix(m, x);
    case BinaryOp::Mul: return matrix_mul_scalar(m, x);
    default: return scalar_div_matrix(m, x);
  }
}

}  // namespace

EvalError matrix_unit_refusal() {
  return EvalError::message("Matrix elements cannot have units");
}

// At least one operand must be a matrix, and a scalar operand must already be a float Number,
// since it is read as one without a check. matrix_pairs sees to this by converting exact numbers
// before it comes here.
EvalResult matrix_arithmetic(BinaryOp op, const Value& left, const Value& right) {
  Result<Matrix> result = [&]() -> Result<Matrix> {
    if (left.is<Value::Matrix>() && right.is<Value::Matrix>()) return two_matrix_result(op, left, right);
    if (left.is<Value::Matrix>()) return matrix_number_result(op, left.as<Value::Matrix>(), right);
    return number_matrix_result(op, left.as<Value::Number>(), right.as<Value::Matrix>());
  }();
  if (!result) return std::move(result).error();
  return Value(std::move(result).value());
}

// Powers above this are refused by the float matrix power with its own message.
constexpr long kMaxExactMatrixPower = 10000;

// Whatever is not +, - or * comes out as '/', so the operator must be known to be one of the four
// basic ones before the call.
char basic_operator_sign(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return '+';
    case BinaryOp::Sub: return '-';
    case BinaryOp::Mul: return '*';
    default: return '/';
  }
}

// An exact matrix with an exact number: the four basic operators and a whole power stay exact.
std::optional<EvalResult> exact_matrix_with_number(BinaryOp op, const Value& left, const Value& right) {
  const bool matrix_first = left.is<Value::Matrix>();
  const Matrix& m = matrix_first ? left.as<Value::Matrix>() : right.as<Value::Matrix>();
  const Value& number = matrix_first ? right : left;
  if (!m.exact || !is_exact_number(number)) return std::nullopt;
  const mpq_class x = exact_to_rational(number);
  std::optional<Result<Matrix>> result;
  if (is_basic_arithmetic(op)) {
    // The last argument is true where the number stands on the left, which keeps 2 - m apart from
    // m - 2.
    result = exact_matrix_scalar(m, x, basic_operator_sign(op), !matrix_first);
  } else if (op == BinaryOp::Pow && matrix_first && x.get_den() == 1 && x.get_num().fits_slong_p() &&
             abs(x.get_num()) <= kMaxExactMatrixPower) {
    const long exponent = x.get_num().get_si();
    if (exponent >= 0) {
      result = exact_matrix_power(m, exponent);
    } else {
      // A negative power is a power of the inverse, which exact entries give exactly.
      Result<Matrix> inverse = matrix_inverse(m);
      if (!inverse) return EvalResult(std::move(inverse).error());
      // For m ^ -3 the inverse is cubed. The bound checked above keeps the negation from
      // overflowing.
      result = exact_matrix_power(*inverse, -exponent);
    }
  }
  // None here means no exact route applies, as for an exponent of 1/2 or 20000. matrix_pairs then
  // turns the number into a float and restarts, and the float route gives the refusal.
  if (!result) return std::nullopt;
  if (!*result) return EvalResult(std::move(*result).error());
  return EvalResult(Value(std::move(*result).value()));
}

// A matrix of kept floats with an exact number: its exact entries meet the number exactly (1/3 · 3
// is 1), and its floats meet the number, not its double (a third is no double).
std::optional<EvalResult> kept_matrix_with_exact_number(BinaryOp op, const Value& left, const Value& right) {
  const bool matrix_first = left.is<Value::Matrix>();
  const Matrix& m = matrix_first ? left.as<Value::Matrix>() : right.as<Value::Matrix>();
  const Value& number = matrix_first ? right : left;
  // Powers are left out: they go on to matrix_number_result, where kept_power takes the exponent
  // as a float.
  if (!matrix_keeps_numbers(m) || !is_exact_number(number) || !is_basic_arithmetic(op)) return std::nullopt;
  const mpq_class x = exact_to_rational(number);
  std::optional<Result<Matrix>> result =
      kept_matrix_scalar_step(op, m, kept_exact_entry(x), matrix_first, &x);
  if (!result) return std::nullopt;
  if (!*result) return EvalResult(std::move(*result).error());
  return EvalResult(Value(std::move(*result).value()));
}

// Amounts are refused first, then two matrices are settled, and only then is a matrix paired with
// a scalar. A matrix beside any other kind of value is declined.
StageOutcome matrix_pairs(BinaryOperands& ops) {
  const bool left_matrix = ops.left.is<Value::Matrix>();
  const bool right_matrix = ops.right.is<Value::Matrix>();
  const bool with_amount = ops.left.is<Value::Quantity>() || ops.right.is<Value::Quantity>();
  if (with_amount && is_arithmetic(ops.op)) return matrix_unit_refusal();
  if (left_matrix && right_matrix) return matrix_operands(ops);
  if (left_matrix != right_matrix) {
    // Both attempts must precede the conversion below, which leaves a fraction only its double:
    // 1/3 times an exact matrix would no longer be exact.
    if (std::optional<EvalResult> exact = exact_matrix_with_number(ops.op, ops.left, ops.right)) {
      return std::move(*exact);
    }
    if (std::optional<EvalResult> kept = kept_matrix_with_exact_number(ops.op, ops.left, ops.right)) {
      return std::move(*kept);
    }
  }
  if (left_matrix) {
    if (is_exact_number(ops.right)) {
      // The restart happens once per operand: the converted number is a float, no longer an exact
      // number, so the next pass skips this branch and reaches the arithmetic.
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
