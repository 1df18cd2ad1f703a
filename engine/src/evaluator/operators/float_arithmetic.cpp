#include "kiv/engine/evaluator/operators/float_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/rounding_watch.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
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

// `exact` when neither operand is known to differ from the number it stands for: only then are whole
// operands the whole numbers their digits write. A step that left the range is done again wide, so
// the number keeps its value.
EvalResult within_double_range(Result<double> r, BinaryOp op, double a, double b, bool exact) {
  if (!left_double_range(wide_op_of(op), a, b, r)) return number_or_error(std::move(r));
  const bool exact_kind = op == BinaryOp::Add || op == BinaryOp::Sub || op == BinaryOp::Mul;
  if (exact && exact_kind && !r.ok() && stands_for_whole_number(a) && stands_for_whole_number(b)) {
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
EvalResult whole_remainder(double a, double b, bool exact) {
  const bool wide = std::fabs(a) >= kTwoTo53 || std::fabs(b) >= kTwoTo53;
  if (!exact || b == 0 || !wide || !is_integral(a) || !is_integral(b))
    return number_or_error(checked_rem(a, b));
  const mpz_class x = whole_from_shortest_digits(a);
  const mpz_class y = whole_from_shortest_digits(b);
  mpz_class rest;
  mpz_tdiv_r(rest.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  if (abs(rest) < mpz_class(kTwoTo53)) return Value::number(rest.get_d());
  return Value::integer(std::move(rest));
}

EvalResult power(double a, double b, bool exact) {
  if (exact && is_integral(a) && is_integral(b) && b >= 0) {
    const double magnitude = std::pow(std::fabs(a), b);
    if ((b > 53 || magnitude > kTwoTo53) && b < kTwoTo32AsDouble) {
      KIV_TRY(mpz_class whole, check_exponent(whole_from_shortest_digits(a), static_cast<uint32_t>(b)));
      return Value::integer(std::move(whole));
    }
  }
  // An infinite exponent counts as whole here, as it equals its own truncation.
  if (a < 0 && std::trunc(b) != b) return negative_base_power(a, b);
  return within_double_range(checked_pow(a, b), BinaryOp::Pow, a, b, exact);
}

// The digits an inexact operand's error takes from a sum r.
uint8_t digits_lost_beside(const Value::Number& operand, double r) {
  if (!operand.inexact()) return 0;
  return digits_lost_in_sum(operand.value, operand.lost_digits(), r);
}

// The digits of a step's result that its inexact operands' errors leave unsure. A sum or a
// remainder loses what it cancels; a product or quotient keeps its operands' relative error; a
// power multiplies the base's by the exponent, and the exponent's by the logarithm of the base.
uint8_t lost_digits_of(BinaryOp op, const Value::Number& x, const Value::Number& y, double r) {
  double lost = 0;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
    case BinaryOp::Mod: return std::max(digits_lost_beside(x, r), digits_lost_beside(y, r));
    case BinaryOp::Pow: {
      const auto amplified = [](const Value::Number& operand, double factor) {
        if (!operand.inexact()) return 0.0;
        return operand.lost_digits() + std::max(0.0, std::log10(std::fabs(factor)));
      };
      lost = std::max(amplified(x, y.value), amplified(y, y.value * std::log(std::fabs(x.value))));
      break;
    }
    default: lost = std::max(x.inexact() ? x.lost_digits() : 0, y.inexact() ? y.lost_digits() : 0); break;
  }
  if (!(lost < Value::Number::kAllDigitsLost)) return Value::Number::kAllDigitsLost;
  return static_cast<uint8_t>(std::floor(lost));
}

EvalResult float_step(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (x.is_wide() || y.is_wide()) {
    if (op == BinaryOp::Pow && (x.value < 0 || (x.is_wide() && x.wide().fraction < 0)) &&
        !is_integral(y.value))
      return negative_base_power(x.value, y.value);
    return wide_step(op, x, y);
  }
  const double a = x.value;
  const double b = y.value;
  const bool exact = !x.inexact() && !y.inexact();
  switch (op) {
    case BinaryOp::Add: return within_double_range(checked_add(a, b), op, a, b, exact);
    case BinaryOp::Sub: return within_double_range(checked_sub(a, b), op, a, b, exact);
    case BinaryOp::Mul: return within_double_range(checked_mul(a, b), op, a, b, exact);
    case BinaryOp::Div: return within_double_range(checked_div(a, b), op, a, b, exact);
    case BinaryOp::Mod: return whole_remainder(a, b, exact);
    case BinaryOp::Pow: return power(a, b, exact);
    default: throw EnginePanic("number arithmetic asked for a non-arithmetic operator");
  }
}

}  // namespace

bool is_integral(double x) {
  return std::isfinite(x) && std::trunc(x) == x;
}

bool is_exact_whole_double(double x) {
  return is_integral(x) && std::fabs(x) <= kTwoTo53;
}

uint8_t digits_lost_in_sum(double operand, uint8_t lost_before, double result) {
  if (operand == 0) return lost_before;
  if (result == 0) return Value::Number::kAllDigitsLost;
  const double lost = lost_before + std::max(0.0, std::log10(std::fabs(operand / result)));
  return lost < Value::Number::kAllDigitsLost ? static_cast<uint8_t>(lost) : Value::Number::kAllDigitsLost;
}

void mark_inexact(EvalResult& result, uint8_t lost_digits) {
  if (!result.ok()) return;
  if (auto* number = result->get_if<Value::Number>()) {
    *number = number->losing_digits(lost_digits);
  } else if (auto* quantity = result->get_if<Value::Quantity>()) {
    // An unsure amount carries the radius its steps gave it.
    if (quantity->amount.inexact()) return;
    quantity->amount = quantity->amount.losing_digits(lost_digits);
  } else if (auto* complex = result->get_if<Value::Complex>()) {
    *complex = complex->losing_digits(lost_digits);
  }
}

namespace {

// Whether a float's value is known to far more digits than its double's: it is exact, or carries
// the part its double leaves out.
bool known_precisely(const Value::Number& x) {
  return !x.is_wide() && std::isfinite(x.value) && (!x.inexact() || x.tail() != 0);
}

// The digits a cancellation took from a precise sum r: its operands are known to some 15 digits
// beyond a double's, so only a cancellation past those leaves digits unsure.
uint8_t digits_lost_in_precise_sum(const Value::Number& x, const Value::Number& y, double r) {
  const auto lost_beside = [r](const Value::Number& operand) {
    if (!operand.inexact() || operand.value == 0) return 0.0;
    return std::log10(std::fabs(operand.value / r)) - kFloatSignificantDigits;
  };
  const double lost = std::clamp(std::max(lost_beside(x), lost_beside(y)), 0.0,
                                 static_cast<double>(Value::Number::kAllDigitsLost));
  return static_cast<uint8_t>(lost);
}

// a - q·b for q the quotient a / b truncated toward zero: the remainder with the sign of a.
mpq_class truncated_remainder(const mpq_class& a, const mpq_class& b) {
  const mpq_class quotient = a / b;
  mpz_class whole;
  mpz_tdiv_q(whole.get_mpz_t(), quotient.get_num_mpz_t(), quotient.get_den_mpz_t());
  return a - mpq_class(whole) * b;
}

// A step where a float carries the part of its value its double leaves out, done with that part:
// exp(36.428) - 6614231431412456 is 0.654…, where the doubles alone cancel to 0, a remainder is
// taken of the value (exp(40) mod 7 is 0.4079…), and a product or quotient keeps the part too (exp(36.428) km
// is exp(36.428) · 1 km). None for another operator, where an operand is not known that precisely, or where
// the result is zero or leaves a double's range.
std::optional<Value::Number> precise_step(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  const bool basic = op == BinaryOp::Add || op == BinaryOp::Sub || op == BinaryOp::Mul ||
                     op == BinaryOp::Div || op == BinaryOp::Mod;
  if (!basic || (x.tail() == 0 && y.tail() == 0)) return std::nullopt;
  if (!known_precisely(x) || !known_precisely(y)) return std::nullopt;
  const mpq_class a = bigrat_from_double(x.value) + bigrat_from_double(x.tail());
  const mpq_class b = bigrat_from_double(y.value) + bigrat_from_double(y.tail());
  if ((op == BinaryOp::Div || op == BinaryOp::Mod) && sgn(b) == 0) return std::nullopt;
  mpq_class exact;
  switch (op) {
    case BinaryOp::Add: exact = a + b; break;
    case BinaryOp::Sub: exact = a - b; break;
    case BinaryOp::Mul: exact = a * b; break;
    case BinaryOp::Mod: exact = truncated_remainder(a, b); break;
    default: exact = a / b; break;
  }
  const double value = bigrat_to_double(exact);
  if (value == 0 || leaves_double_range(value)) return std::nullopt;
  const double tail = bigrat_to_double(mpq_class(exact - bigrat_from_double(value)));
  const Value::Number r = Value::Number::with_tail(value, tail, 0);
  if (op == BinaryOp::Add || op == BinaryOp::Sub || op == BinaryOp::Mod)
    return r.losing_digits(digits_lost_in_precise_sum(x, y, value));
  return r.losing_digits(std::max(x.lost_digits(), y.lost_digits()));
}

// How far the number x op y stands for may lie from the double r, for a sum, difference, product
// or quotient within a double's range: the operands' radii carried through the step, and the
// step's own rounding. Each bound is computed in doubles and then raised by a few units in its last
// place, so that it stays a bound whatever the rounding of its own terms. None for another step.
std::optional<double> carried_radius(BinaryOp op, const Value::Number& x, const Value::Number& y, double r) {
  // A precise midpoint lies its tail away from the double the step read.
  const double rx = x.radius() + std::fabs(x.tail());
  const double ry = y.radius() + std::fabs(y.tail());
  const double ax = std::fabs(x.value);
  const double ay = std::fabs(y.value);
  double carried = 0;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: carried = rx + ry; break;
    case BinaryOp::Mul: carried = ax * ry + ay * rx + rx * ry; break;
    case BinaryOp::Div:
      if (!(ay > ry)) return INFINITY;
      carried = (rx + std::fabs(r) * ry) / (ay - ry);
      break;
    default: return std::nullopt;
  }
  constexpr double kOutward = 1 + 0x1p-50;
  return (carried + std::fabs(r) * 0x1p-53) * kOutward;
}

// Marks the float result r of x op y as float_arithmetic does: inexact where an operand was, with
// the digits its operands' errors leave unsure and at least the radius they carry into it, or
// where the step rounded.
void mark_step(Value::Number& r, BinaryOp op, const Value::Number& x, const Value::Number& y, bool rounded) {
  // A product with an exact zero is that zero, however unsure the other factor: sinh(1) * acos(1).
  const auto exact_zero = [](const Value::Number& n) { return !n.inexact() && !n.is_wide() && n.value == 0; };
  if (op == BinaryOp::Mul && (exact_zero(x) || exact_zero(y)) && std::isfinite(x.value) &&
      std::isfinite(y.value))
    return;
  if (x.inexact() || y.inexact()) {
    r = r.losing_digits(r.is_wide() ? uint8_t{0} : lost_digits_of(op, x, y, r.value));
    const bool within_range = !r.is_wide() && !x.is_wide() && !y.is_wide() && std::isfinite(r.value);
    if (const std::optional<double> carried = carried_radius(op, x, y, r.value); within_range && carried)
      r = r.widened(*carried);
  } else if (rounded) {
    r = r.losing_digits(0);
  }
}

}  // namespace

EvalResult float_arithmetic(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (const std::optional<Value::Number> precise = precise_step(op, x, y)) return Value(*precise);
  bool rounded = false;
  EvalResult result = [&] {
    const RoundingWatch watch;
    EvalResult step = float_step(op, x, y);
    rounded = watch.rounded();
    return step;
  }();
  // pow may raise the flag for a power it computes exactly: a whole power of a whole number within
  // 2^53 is one.
  if (rounded && op == BinaryOp::Pow && is_integral(x.value) && is_integral(y.value) && y.value >= 0 &&
      result.ok()) {
    if (const auto* r = result->get_if<Value::Number>(); r && is_exact_whole_double(r->value))
      rounded = false;
  }
  if (result.ok()) {
    if (auto* r = result->get_if<Value::Number>()) mark_step(*r, op, x, y, rounded);
  }
  return result;
}

namespace {

// An amount's float that is not inexact stands for the decimal it shows ("1.1 km", 1 m as
// "0.001 km", the share of "10%"): beside a float that carries the part its double leaves out, it
// carries the part of that decimal its own double leaves out, so that the step is done with the
// decimal's value (exp(36.428) km * 1.1 is 1.1 times exp(36.428) km, not times the double 1.1).
Value::Number as_shown_decimal(const Value::Number& x) {
  if (x.inexact() || x.tail() != 0 || x.is_wide() || !std::isfinite(x.value)) return x;
  const std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(x.value)));
  if (!decimal) return x;
  const mpq_class rest = *decimal - bigrat_from_double(std::fabs(x.value));
  const double tail = std::copysign(1.0, x.value) * bigrat_to_double(rest);
  return tail == 0 ? x : Value::Number::with_tail(x.value, tail, 0).losing_digits(0);
}

}  // namespace

Result<Value::Number> tracked_float_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  const bool precise = a.tail() != 0 || b.tail() != 0;
  const Value::Number x = precise ? as_shown_decimal(a) : a;
  const Value::Number y = precise ? as_shown_decimal(b) : b;
  if (const std::optional<Value::Number> precise_result = precise_step(op, x, y)) return *precise_result;
  KIV_TRY(Value::Number r, float_step(wide_op_of(op), x, y));
  mark_step(r, op, x, y, false);
  return r;
}

}  // namespace kiv
