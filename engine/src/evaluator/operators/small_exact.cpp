#include "kiv/engine/evaluator/operators/small_exact.h"

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// The largest exponent worked out here: any base of magnitude two or more overflows 64 bits sooner.
constexpr int64_t kMaxSmallExponent = 63;

// base^e for 0 <= e <= 63 multiplied out; none on leaving 64 bits.
std::optional<int64_t> small_power(int64_t base, int64_t e) {
  int64_t power = 1;
  for (int64_t i = 0; i < e; ++i) {
    if (__builtin_mul_overflow(power, base, &power)) return std::nullopt;
  }
  return power;
}

// The sum, difference, product, remainder and power of two integers, as the general integer
// routines answer them; none for another operator. The remainder has the sign of the dividend, as
// C++'s % and GMP's truncating division give it (no operand is -2^63, so it cannot overflow). A
// zero divisor, a negative or large exponent and any overflow are left to the general routines.
std::optional<int64_t> small_integer_arithmetic(BinaryOp op, int64_t a, int64_t b) {
  int64_t out = 0;
  switch (op) {
    case BinaryOp::Add:
      if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
      return out;
    case BinaryOp::Sub:
      if (__builtin_sub_overflow(a, b, &out)) return std::nullopt;
      return out;
    case BinaryOp::Mul:
      if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
      return out;
    case BinaryOp::Mod:
      if (b == 0) return std::nullopt;
      return a % b;
    case BinaryOp::Pow: {
      if (b < 0 || b > kMaxSmallExponent) return std::nullopt;
      const auto power = small_power(a, b);
      if (!power) return std::nullopt;
      return *power;
    }
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Fraction> small_exact_parts(const Value& value) {
  if (const auto* integer = value.get_if<Value::BigInteger>()) {
    const auto n = integer->small();
    if (!n) return std::nullopt;
    return Fraction{*n, 1};
  }
  if (const auto* rational = value.get_if<Value::BigRational>()) return rational->small();
  return std::nullopt;
}

Result<Fraction> basic_fraction_arithmetic(BinaryOp op, Fraction a, Fraction b) {
  switch (op) {
    case BinaryOp::Add: return fraction_add(a, b);
    case BinaryOp::Sub: return fraction_sub(a, b);
    case BinaryOp::Mul: return fraction_mul(a, b);
    case BinaryOp::Div: return fraction_div(a, b);
    default: throw EnginePanic("fraction arithmetic asked for an operator it does not have");
  }
}

std::optional<Fraction> small_exact_arithmetic(BinaryOp op, const Value& left, const Value& right) {
  // Two integers: anything but a quotient is an integer, worked out directly; a quotient is a
  // ratio in lowest terms, as the fraction routines below make it.
  const auto* x = left.get_if<Value::BigInteger>();
  const auto* y = right.get_if<Value::BigInteger>();
  if (x && y && op != BinaryOp::Div) {
    const auto a = x->small();
    const auto b = y->small();
    if (!a || !b) return std::nullopt;
    const auto n = small_integer_arithmetic(op, *a, *b);
    if (!n) return std::nullopt;
    return Fraction{*n, 1};
  }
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
  return *r;
}

}  // namespace kiv
