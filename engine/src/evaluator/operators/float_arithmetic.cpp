#include "kiv/engine/evaluator/operators/float_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/double_pair.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/rounding_watch.h"
#include "kiv/engine/core/math/short_decimal.h"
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

// The principal power of a negative base, from the balls of both, so that a base or a power past a
// double's range keeps its size; a result whose imaginary ball holds zero is a plain number.
EvalResult negative_base_power(const Value::Number& x, const Value::Number& y) {
  KIV_TRY(const Complex z,
          complex_ball_step(ComplexStep::Pow, Complex::of_parts(x, 0.0), Complex::of_parts(y, 0.0)));
  const std::array<Value::Number, 2> parts = z.parts();
  if (part_may_be_zero(parts[1])) return Value(parts[0]);
  return Value(z);
}

// Whether x^y is the power of a negative base to an exponent that is not whole: a complex number.
// An infinite exponent counts as whole, as it equals its own truncation.
bool is_negative_base_power(const Value::Number& x, const Value::Number& y) {
  const bool negative = x.is_wide() ? x.wide().fraction < 0 : x.value() < 0;
  // An exponent past a double's range is whole above it and a fraction below it.
  const bool whole = y.is_wide() ? y.wide().exponent > 0 : std::trunc(y.value()) == y.value();
  return negative && !whole;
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
  if (is_negative_base_power(Value::Number{a}, Value::Number{b}))
    return negative_base_power(Value::Number{a}, Value::Number{b});
  return within_double_range(checked_pow(a, b), BinaryOp::Pow, a, b, exact);
}

EvalResult float_step(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (x.is_wide() || y.is_wide()) {
    if (op == BinaryOp::Pow && is_negative_base_power(x, y)) return negative_base_power(x, y);
    return wide_step(op, x, y);
  }
  const double a = x.value();
  const double b = y.value();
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

namespace {

// A ball computed by Arb bounds its own error: a count of digits would only guess it.
Value::Number losing_unless_bounded(const Value::Number& x, uint8_t lost_digits) {
  return x.precise() && x.inexact() ? x : x.losing_digits(lost_digits);
}

}  // namespace

void mark_inexact(EvalResult& result, uint8_t lost_digits) {
  if (!result.ok()) return;
  if (auto* number = result->get_if<Value::Number>()) {
    *number = losing_unless_bounded(*number, lost_digits);
  } else if (auto* quantity = result->get_if<Value::Quantity>()) {
    quantity->amount = losing_unless_bounded(quantity->amount, lost_digits);
  } else if (auto* complex = result->get_if<Value::Complex>(); complex && !complex->balls) {
    // Parts that are balls were computed by Arb or taken whole from the arguments' balls.
    *complex = complex->losing_digits(lost_digits);
  }
}

namespace {

// Whether a step must read x as a ball: it is unsure, or its midpoint holds more than its double.
// An exact midpoint past a double's range is stepped at a double's bits, as a typed one is.
bool read_as_ball(const Value::Number& x) {
  return x.inexact() || (x.precise() && !x.is_wide());
}

// How far the number x op y stands for may lie from the double r, for a sum, difference, product
// or quotient of two double balls: the operands' radii carried through the step, and the step's own
// rounding. Each bound is computed in doubles and then raised by a few units in its last place, so
// that it stays a bound whatever the rounding of its own terms. None for another step, or a divisor
// whose ball reaches zero.
std::optional<double> carried_radius(BinaryOp op, const Value::Number& x, const Value::Number& y, double r) {
  const double rx = x.radius();
  const double ry = y.radius();
  const double ax = std::fabs(x.value());
  const double ay = std::fabs(y.value());
  double carried = 0;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: carried = rx + ry; break;
    case BinaryOp::Mul: carried = ax * ry + ay * rx + rx * ry; break;
    case BinaryOp::Div:
      if (!(ay > ry)) return std::nullopt;
      carried = (rx + std::fabs(r) * ry) / (ay - ry);
      break;
    default: return std::nullopt;
  }
  constexpr double kOutward = 1 + 0x1p-50;
  const double radius = (carried + std::fabs(r) * 0x1p-53) * kOutward;
  if (!std::isfinite(radius)) return std::nullopt;
  return radius;
}

// x op y of two balls whose midpoints are doubles, in doubles, where the result stays within a
// double's range; none where Arb must take the step.
std::optional<Value::Number> double_ball_step(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (x.precise() || y.precise() || !std::isfinite(x.value()) || !std::isfinite(y.value()))
    return std::nullopt;
  Result<double> r = 0.0;
  switch (op) {
    case BinaryOp::Add: r = checked_add(x.value(), y.value()); break;
    case BinaryOp::Sub: r = checked_sub(x.value(), y.value()); break;
    case BinaryOp::Mul: r = checked_mul(x.value(), y.value()); break;
    case BinaryOp::Div: r = checked_div(x.value(), y.value()); break;
    default: return std::nullopt;
  }
  if (!r.ok() || left_double_range(wide_op_of(op), x.value(), y.value(), r)) return std::nullopt;
  const std::optional<double> radius = carried_radius(op, x, y, *r);
  if (!radius) return std::nullopt;
  return Value::Number::unsure(*r, *radius);
}

// x op y where an operand is read as a ball: in doubles where the radius they carry is a bound, else
// by Arb. A step Arb has no finite ball for is taken as the doubles take it, with none of its
// digits sure.
EvalResult ball_step(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (op == BinaryOp::Pow && is_negative_base_power(x, y)) return negative_base_power(x, y);
  if (std::optional<Value::Number> r = double_ball_step(op, x, y)) return Value(*r);
  if (std::optional<Value::Number> r = ball_arithmetic(wide_op_of(op), x, y)) return Value(*r);
  EvalResult r = float_step(op, x, y);
  if (!r.ok()) return r;
  // Nothing bounds the value: a divisor whose ball holds zero.
  if (auto* number = r->get_if<Value::Number>()) {
    *number = number->widened(INFINITY);
  } else {
    mark_inexact(r, Value::Number::kAllDigitsLost);
  }
  return r;
}

}  // namespace

EvalResult float_arithmetic(BinaryOp op, const Value::Number& x, const Value::Number& y) {
  if (read_as_ball(x) || read_as_ball(y)) return ball_step(op, x, y);
  bool rounded = false;
  EvalResult result = [&] {
    const RoundingWatch watch;
    EvalResult step = float_step(op, x, y);
    rounded = watch.rounded();
    return step;
  }();
  // pow may raise the flag for a power it computes exactly: a whole power of a whole number within
  // 2^53 is one.
  if (rounded && op == BinaryOp::Pow && is_integral(x.value()) && is_integral(y.value()) && y.value() >= 0 &&
      result.ok()) {
    if (const auto* r = result->get_if<Value::Number>(); r && is_exact_whole_double(r->value()))
      rounded = false;
  }
  if (rounded && result.ok()) {
    if (auto* r = result->get_if<Value::Number>()) {
      // Exact floats stand for the short decimals they show: their step's decimal result is exact
      // too (0.64 · 25 is 16), where the doubles rounded it.
      const std::optional<double> decimal = short_decimal_result(op, x.value(), y.value());
      *r = decimal ? Value::Number{*decimal} : r->losing_digits(0);
    }
  }
  return result;
}

namespace {

// An amount's float that is not inexact stands for the decimal it shows ("1.1 km", 1 m as
// "0.001 km", the share of "10%"): beside a float that carries the part its double leaves out, it
// carries the part of that decimal its own double leaves out, so that the step is done with the
// decimal's value (exp(36.428) km * 1.1 is 1.1 times exp(36.428) km, not times the double 1.1).
Value::Number as_shown_decimal(const Value::Number& x) {
  if (x.inexact() || x.tail() != 0 || x.is_wide() || !std::isfinite(x.value())) return x;
  // A whole double within 2^53 is the decimal it shows.
  if (is_exact_whole_double(x.value())) return x;
  std::optional<double> rest = shown_decimal_rest(std::fabs(x.value()));
  if (!rest) {
    const std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(x.value())));
    if (!decimal) return x;
    rest = bigrat_to_double(mpq_class(*decimal - bigrat_from_double(std::fabs(x.value()))));
  }
  const double tail = std::copysign(1.0, x.value()) * *rest;
  return tail == 0 ? x : Value::Number::with_tail(x.value(), tail, 0).losing_digits(0);
}

}  // namespace

Result<Value::Number> tracked_float_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  const bool precise = a.tail() != 0 || b.tail() != 0;
  const Value::Number x = precise ? as_shown_decimal(a) : a;
  const Value::Number y = precise ? as_shown_decimal(b) : b;
  if (!read_as_ball(x) && !read_as_ball(y)) return float_step(wide_op_of(op), x, y);
  KIV_TRY(Value r, ball_step(op, x, y));
  if (const auto* number = r.get_if<Value::Number>()) return *number;
  return EvalError::message("Result is undefined (NaN)");
}

std::optional<double> short_decimal_result(BinaryOp op, double a, double b) {
  switch (op) {
    case BinaryOp::Add: return short_sum(a, b, true);
    case BinaryOp::Sub: return short_sum(a, b, false);
    case BinaryOp::Mul: return short_product(a, b);
    case BinaryOp::Div: return b == 0 ? std::nullopt : short_conversion(a, 1, b);
    default: return std::nullopt;
  }
}

}  // namespace kiv
