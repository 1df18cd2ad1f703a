#include "kiv/engine/evaluator/operators/small_exact.h"

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// An exact number as numerator over positive denominator in lowest terms, when it is held in
// machine words.
std::optional<Fraction> small_exact_parts(const Value& value) {
  if (const auto* integer = value.get_if<Value::BigInteger>()) {
    const auto n = integer->small();
    if (!n) return std::nullopt;
    return Fraction{*n, 1};
  }
  if (const auto* rational = value.get_if<Value::BigRational>()) return rational->small();
  return std::nullopt;
}

}  // namespace

Result<Fraction> basic_fraction_arithmetic(BinaryOp op, Fraction a, Fraction b) {
  switch (op) {
    case BinaryOp::Add: return fraction_add(a, b);
    case BinaryOp::Sub: return fraction_sub(a, b);
    case BinaryOp::Mul: return fraction_mul(a, b);
    case BinaryOp::Div: return fraction_div(a, b);
    default: throw EnginePanic("fraction arithmetic asked for an operator it does not have");
  }
}

std::optional<EvalResult> small_exact_arithmetic(BinaryOp op, const Value& left, const Value& right) {
  if (op != BinaryOp::Add && op != BinaryOp::Sub && op != BinaryOp::Mul && op != BinaryOp::Div) {
    return std::nullopt;
  }
  const auto a = small_exact_parts(left);
  if (!a) return std::nullopt;
  const auto b = small_exact_parts(right);
  if (!b) return std::nullopt;
  // The fraction routines keep lowest terms and a positive denominator, and report instead of
  // wrapping; any report (an overflow, a zero divisor) is left to the general routines, which
  // answer it as they always do.
  Result<Fraction> r = basic_fraction_arithmetic(op, *a, *b);
  if (!r.ok()) return std::nullopt;
  return EvalResult(exact_from_fraction(*r));
}

}  // namespace kiv
