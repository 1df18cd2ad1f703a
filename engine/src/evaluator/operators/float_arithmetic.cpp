#include "kiv/engine/evaluator/operators/float_arithmetic.h"

#include <cmath>
#include <cstdint>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr double kTwoTo53 = 9007199254740992.0;
constexpr double kTwoTo32AsDouble = 4294967296.0;
constexpr double kRealPartTolerance = 1e-12;

// The whole number a finite, integral double stands for: the digits it shows (1e23 is 10^23, not its
// binary value 99999999999999991611392), so no digit the double does not hold is computed with.
mpz_class whole_from_shortest_digits(double x) {
  return mpz_class(shortest_whole_text(x));
}

// A sum, difference or product of two whole numbers that overflowed the double range is exact.
EvalResult with_exact_overflow(Result<double> r, BinaryOp op, double a, double b) {
  if (r.ok() || !r.error().is<EvalError::Overflow>() || !is_integral(a) || !is_integral(b)) {
    return number_or_error(std::move(r));
  }
  const mpz_class x = whole_from_shortest_digits(a);
  const mpz_class y = whole_from_shortest_digits(b);
  switch (op) {
    case BinaryOp::Add: return Value::integer(x + y);
    case BinaryOp::Sub: return Value::integer(x - y);
    default: return Value::integer(x * y);
  }
}

// The principal power of a negative base; a result on the real axis is a plain number.
EvalResult negative_base_power(double a, double b) {
  KIV_TRY(const Complex z, complex_pow(Complex{a, 0}, Complex{b, 0}));
  if (std::fabs(z.im) < kRealPartTolerance) return Value::number(z.re);
  return Value(z);
}

// The remainder of whole floats past 2^53 is taken of the numbers they show: 1e23 mod 7 is 10^23
// mod 7, not the remainder of 1e23's binary value. Truncated, as for other floats.
EvalResult whole_remainder(double a, double b) {
  const bool wide = std::fabs(a) >= kTwoTo53 || std::fabs(b) >= kTwoTo53;
  if (b == 0 || !wide || !is_integral(a) || !is_integral(b)) return number_or_error(checked_rem(a, b));
  const mpz_class x = whole_from_shortest_digits(a);
  const mpz_class y = whole_from_shortest_digits(b);
  mpz_class rest;
  mpz_tdiv_r(rest.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  if (abs(rest) < mpz_class(kTwoTo53)) return Value::number(rest.get_d());
  return Value::integer(std::move(rest));
}

EvalResult power(double a, double b) {
  if (is_integral(a) && is_integral(b) && b >= 0) {
    const double magnitude = std::pow(std::fabs(a), b);
    if ((b > 53 || magnitude > kTwoTo53) && b < kTwoTo32AsDouble) {
      KIV_TRY(mpz_class exact, check_exponent(whole_from_shortest_digits(a), static_cast<uint32_t>(b)));
      return Value::integer(std::move(exact));
    }
  }
  // An infinite exponent counts as whole here, as it equals its own truncation.
  if (a < 0 && std::trunc(b) != b) return negative_base_power(a, b);
  return number_or_error(checked_pow(a, b));
}

}  // namespace

bool is_integral(double x) {
  return std::isfinite(x) && std::trunc(x) == x;
}

bool is_exact_whole_double(double x) {
  return is_integral(x) && std::fabs(x) <= kTwoTo53;
}

EvalResult float_arithmetic(BinaryOp op, double a, double b) {
  switch (op) {
    case BinaryOp::Add: return with_exact_overflow(checked_add(a, b), op, a, b);
    case BinaryOp::Sub: return with_exact_overflow(checked_sub(a, b), op, a, b);
    case BinaryOp::Mul: return with_exact_overflow(checked_mul(a, b), op, a, b);
    case BinaryOp::Div: return number_or_error(checked_div(a, b));
    case BinaryOp::Mod: return whole_remainder(a, b);
    case BinaryOp::Pow: return power(a, b);
    default: throw EnginePanic("number arithmetic asked for a non-arithmetic operator");
  }
}

}  // namespace kiv
