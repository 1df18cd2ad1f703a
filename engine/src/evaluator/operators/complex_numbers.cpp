// Complex numbers with each other and with real numbers; the real side joins as (x, 0). Both parts
// are balls computed with Arb, so a part past a double's range stays finite and a cancellation in
// one part keeps the digits of each.

#include <cmath>
#include <optional>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

// The real kinds that meet a complex number, plain, exact integer or exact rational, as the ball
// of the real part: an exact number stays exact where its bits fit.
std::optional<Value::Number> real_part_ball(const Value& v) {
  if (const auto* n = v.get_if<Value::Number>()) return *n;
  if (const auto* n = v.get_if<Value::BigInteger>()) return number_ball_of_rational(mpq_class(n->value()));
  if (const auto* q = v.get_if<Value::BigRational>()) return number_ball_of_rational(q->value());
  return std::nullopt;
}

// A NaN or an infinity that is no wide value fails as the guarded arithmetic fails.
Result<Complex> as_complex(const Value& v) {
  if (const auto* z = v.get_if<Value::Complex>()) return *z;
  const Value::Number x = *real_part_ball(v);
  if (!x.is_wide() && !std::isfinite(x.value())) return complex_new_checked(x.value(), 0);
  return Complex::of_parts(x, 0.0);
}

ComplexStep complex_step_of(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return ComplexStep::Add;
    case BinaryOp::Sub: return ComplexStep::Sub;
    case BinaryOp::Mul: return ComplexStep::Mul;
    case BinaryOp::Div: return ComplexStep::Div;
    default: return ComplexStep::Pow;
  }
}

bool is_complex_pair(const Value& left, const Value& right) {
  if (left.is<Value::Complex>()) return right.is<Value::Complex>() || real_part_ball(right).has_value();
  return right.is<Value::Complex>() && real_part_ball(left).has_value();
}

}  // namespace

StageOutcome complex_number_stage(BinaryOperands& ops, const Evaluator&) {
  if (!is_complex_pair(ops.left, ops.right)) return StageOutcome::declined();
  if (!is_arithmetic(ops.op) || ops.op == BinaryOp::Mod) {
    return operator_message("Unsupported operator '{}' on complex numbers", ops.op);
  }
  KIV_TRY(const Complex z, as_complex(ops.left));
  KIV_TRY(const Complex w, as_complex(ops.right));
  KIV_TRY(const Complex result, complex_ball_step(complex_step_of(ops.op), z, w));
  return Value(result);  // stays complex, even on the real axis
}

}  // namespace kiv
