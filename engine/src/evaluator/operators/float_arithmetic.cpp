#include "kiv/engine/evaluator/operators/float_arithmetic.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr double kTwoTo53 = 9007199254740992.0;
constexpr double kTwoTo32AsDouble = 4294967296.0;

// The whole number a finite, integral double stands for: the digits it shows (1e23 is 10^23, not its
// binary value 99999999999999991611392), so no digit the double does not hold is computed with.
mpz_class whole_from_shortest_digits(double x) {
  return mpz_class(shortest_whole_text(x));
}

WideOp wide_op_of(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return WideOp::Add;
    case BinaryOp::Sub: return WideOp::Sub;
    case BinaryOp::Mul: return WideOp::Mul;
    case BinaryOp::Div: return WideOp::Div;
    case BinaryOp::Mod: return WideOp::Mod;
    default: return WideOp::Pow;
  }
}

EvalResult wide_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  KIV_TRY(Value::Number r, wide_arithmetic(wide_op_of(op), a, b));
  return Value(r);
}

// Whether a whole double stands for the whole number of its shortest digits: they are no more than
// the 15 every double holds (1e308, 1.7e308), while a computed one such as exp(700) has more.
bool stands_for_whole_number(double x) {
  if (!is_integral(x)) return false;
  const std::string digits = shortest_whole_text(std::fabs(x));
  const size_t last = digits.find_last_not_of('0');
  return last == std::string::npos || last + 1 <= static_cast<size_t>(kFloatSignificantDigits);
}

// A sum, difference or product of two whole numbers that overflowed the double range is exact.
EvalResult exact_overflow(BinaryOp op, double a, double b) {
  const mpz_class x = whole_from_shortest_digits(a);
  const mpz_class y = whole_from_shortest_digits(b);
  switch (op) {
    case BinaryOp::Add: return Value::integer(x + y);
    case BinaryOp::Sub: return Value::integer(x - y);
    default: return Value::integer(x * y);
  }
}

EvalResult within_double_range(Result<double> r, BinaryOp op, double a, double b) {
  // A step that left the range is done again wide, so the number keeps its value.
  if (!left_double_range(wide_op_of(op), a, b, r)) return number_or_error(std::move(r));
  const bool exact_kind = op == BinaryOp::Add || op == BinaryOp::Sub || op == BinaryOp::Mul;
  if (exact_kind && !r.ok() && stands_for_whole_number(a) && stands_for_whole_number(b)) {
    return exact_overflow(op, a, b);
  }
  return wide_step(op, Value::Number{a}, Value::Number{b});
}

// The principal power of a negative base; a result on the real axis is a plain number.
EvalResult negative_base_power(double a, double b) {
  KIV_TRY(const Complex z, complex_pow(Complex{a, 0}, Complex{b, 0}));
  if (is_complex_noise(z.im, z)) return Value::number(z.re);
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
  return within_double_range(checked_pow(a, b), BinaryOp::Pow, a, b);
}

}  // namespace

bool is_integral(double x) {
  return std::isfinite(x) && std::trunc(x) == x;
}

bool is_exact_whole_double(double x) {
  return is_integral(x) && std::fabs(x) <= kTwoTo53;
}

EvalResult float_arithmetic(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (x.is_wide() || y.is_wide()) {
    if (op == BinaryOp::Pow && (x.value < 0 || (x.is_wide() && x.wide.fraction < 0)) && !is_integral(y.value))
      return negative_base_power(x.value, y.value);
    return wide_step(op, x, y);
  }
  const double a = x.value;
  const double b = y.value;
  switch (op) {
    case BinaryOp::Add: return within_double_range(checked_add(a, b), op, a, b);
    case BinaryOp::Sub: return within_double_range(checked_sub(a, b), op, a, b);
    case BinaryOp::Mul: return within_double_range(checked_mul(a, b), op, a, b);
    case BinaryOp::Div: return within_double_range(checked_div(a, b), op, a, b);
    case BinaryOp::Mod: return whole_remainder(a, b);
    case BinaryOp::Pow: return power(a, b);
    default: throw EnginePanic("number arithmetic asked for a non-arithmetic operator");
  }
}

}  // namespace kiv
