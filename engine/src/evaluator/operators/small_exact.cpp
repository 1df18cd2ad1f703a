#include "kiv/engine/evaluator/operators/small_exact.h"

#include <gmpxx.h>

#include <climits>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// An exact number as numerator over positive denominator in lowest terms (as GMP keeps them),
// when both parts fit.
std::optional<Fraction> small_exact_parts(const Value& value) {
  if (const auto* integer = value.get_if<Value::BigInteger>()) {
    const auto n = bigint_to_i64(integer->value);
    if (!n) return std::nullopt;
    return Fraction{*n, 1};
  }
  if (const auto* rational = value.get_if<Value::BigRational>()) {
    const auto n = bigint_to_i64(rational->value().get_num());
    const auto d = bigint_to_i64(rational->value().get_den());
    if (!n || !d) return std::nullopt;
    return Fraction{*n, *d};
  }
  return std::nullopt;
}

// The exact value of a fraction in lowest terms: an integer when the denominator is one.
Value exact_from_parts(Fraction f) {
  if (f.denominator == 1) return Value::integer(bigint_from_i64(f.numerator));
  mpq_class q;
  mpz_set_si(q.get_num_mpz_t(), f.numerator);
  mpz_set_si(q.get_den_mpz_t(), f.denominator);
  return Value::BigRational{std::move(q)};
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
  return EvalResult(exact_from_parts(*r));
}

}  // namespace kiv
