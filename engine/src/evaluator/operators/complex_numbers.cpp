// Complex numbers with each other and with real numbers; the real side joins as (x, 0).

#include <optional>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The real kinds that meet a complex number: plain, exact integer, exact rational.
std::optional<double> real_part_of(const Value& v) {
  if (const auto* n = v.get_if<Value::Number>()) return n->value;
  if (const auto* n = v.get_if<Value::BigInteger>()) return bigint_to_double(*n);
  if (const auto* q = v.get_if<Value::BigRational>()) return bigrat_to_double(*q);
  return std::nullopt;
}

Result<Complex> as_complex(const Value& v) {
  if (const auto* z = v.get_if<Value::Complex>()) return *z;
  return complex_new_checked(*real_part_of(v), 0);
}

Result<Complex> complex_arithmetic(BinaryOp op, Complex z, Complex w) {
  switch (op) {
    case BinaryOp::Add: return complex_add(z, w);
    case BinaryOp::Sub: return complex_sub(z, w);
    case BinaryOp::Mul: return complex_mul(z, w);
    case BinaryOp::Div: return complex_div(z, w);
    default: return complex_pow(z, w);
  }
}

bool is_complex_pair(const Value& left, const Value& right) {
  if (left.is<Value::Complex>()) return right.is<Value::Complex>() || real_part_of(right).has_value();
  return right.is<Value::Complex>() && real_part_of(left).has_value();
}

}  // namespace

StageOutcome complex_number_stage(BinaryOperands& ops, const Evaluator&) {
  if (!is_complex_pair(ops.left, ops.right)) return StageOutcome::declined();
  KIV_TRY(const Complex z, as_complex(ops.left));
  KIV_TRY(const Complex w, as_complex(ops.right));
  if (!is_arithmetic(ops.op) || ops.op == BinaryOp::Mod) {
    return operator_message("Unsupported operator '{}' on complex numbers", ops.op);
  }
  KIV_TRY(const Complex result, complex_arithmetic(ops.op, z, w));
  return Value(result);  // stays complex, even on the real axis
}

}  // namespace kiv
