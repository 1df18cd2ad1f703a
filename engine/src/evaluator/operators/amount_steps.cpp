#include "kiv/engine/evaluator/operators/amount_steps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/short_decimal.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Past this a double no longer holds every whole number.
constexpr double kWholeDoubleLimit = 9007199254740992.0;  // 2^53

WideOp ball_op_of(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return WideOp::Add;
    case BinaryOp::Sub: return WideOp::Sub;
    case BinaryOp::Mul: return WideOp::Mul;
    default: return WideOp::Div;
  }
}

bool is_whole(const Value::Number& x) {
  return !x.is_wide() && is_integral(x.value());
}

// Whether the double step r = a op b rounded: the error terms of a sum or of a product, or the
// product of a quotient with the divisor, miss exactness.
bool double_step_rounded(BinaryOp op, double a, double b, double r) {
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: {
      const double c = op == BinaryOp::Add ? b : -b;
      const double back = r - a;
      return (a - (r - back)) + (c - back) != 0;
    }
    case BinaryOp::Mul: return std::fma(a, b, -r) != 0;
    default: return std::fma(r, b, -a) != 0;
  }
}

bool is_plain_double(const Value::Number& x) {
  return !x.is_wide() && !x.precise() && !x.inexact() && std::isfinite(x.value());
}

// The result of a step of exact doubles within the range whose double step gave r. Each operand
// stands for the decimal it shows: a result a double holds as that decimal is exact, a longer one
// is a ball about it (100000000000000.25 / 10 is 10000000000000.025, whose double is
// ….025390625), so that a later cancellation shows only sure digits. An operand some step rounded
// stands for its double alone, and the step's own rounding goes into the result's radius.
Result<Value::Number> decimal_step(BinaryOp op, const Value::Number& a, const Value::Number& b,
                                   const Value::Number& r) {
  if (std::optional<double> short_result = short_decimal_result(op, a.value(), b.value()))
    return Value::Number{*short_result};
  const std::optional<mpq_class> x = amount_decimal_of_double(a.value());
  const std::optional<mpq_class> y = x ? amount_decimal_of_double(b.value()) : std::nullopt;
  if (!x || !y) return double_step_rounded(op, a.value(), b.value(), r.value()) ? r.losing_digits(0) : r;
  const std::optional<mpq_class> exact = exact_step_result(op, *x, *y);
  if (!exact) return r;
  if (is_short_decimal(*exact)) return Value::Number{bigrat_to_double(*exact)};
  return ball_step(ball_op_of(op), a, b);
}

}  // namespace

Result<Value::Number> amount_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  if (needs_ball(a) || needs_ball(b)) return ball_step(ball_op_of(op), a, b);
  KIV_TRY(Value::Number r, tracked_float_step(op, a, b));
  // Whole doubles add, subtract and multiply as the whole numbers they are up to 2^53; the double
  // of a whole result past it has lost its last digits, which the ball keeps. A plain whole double
  // past 2^53 is one a step rounded (a typed or exact one is a ball): it goes as any rounded double.
  const bool held_wholes = is_whole(a) && is_whole(b) && std::fabs(a.value()) < kWholeDoubleLimit &&
                           std::fabs(b.value()) < kWholeDoubleLimit;
  if (held_wholes && op != BinaryOp::Div) {
    if (r.is_wide() || !(std::fabs(r.value()) < kWholeDoubleLimit)) return ball_step(ball_op_of(op), a, b);
    return r;
  }
  if (r.inexact() || r.is_wide() || !is_plain_double(a) || !is_plain_double(b) || !std::isfinite(r.value()))
    return r;
  return decimal_step(op, a, b, r);
}

std::optional<mpq_class> exact_step_result(BinaryOp op, const mpq_class& x, const mpq_class& y) {
  switch (op) {
    case BinaryOp::Add: return mpq_class(x + y);
    case BinaryOp::Sub: return mpq_class(x - y);
    case BinaryOp::Mul: return mpq_class(x * y);
    case BinaryOp::Div:
      if (sgn(y) == 0) return std::nullopt;
      return mpq_class(x / y);
    default: return std::nullopt;
  }
}

std::optional<mpq_class> amount_decimal_of_double(double x) {
  const mpq_class value = bigrat_from_double(x);
  if (is_integral(x)) return is_exact_whole_double(x) ? std::optional<mpq_class>(value) : std::nullopt;
  if (std::optional<mpq_class> shown = written_decimal(x)) return shown;
  std::optional<mpq_class> shown = parse_exact_decimal(shortest_double_text(x));
  if (shown && *shown == value) return shown;
  return std::nullopt;
}

std::optional<Value::Number> exact_amount_number(const Value& exact) {
  if (!exact.is<Value::BigInteger>() && !exact.is<Value::BigRational>()) return std::nullopt;
  const mpq_class value = exact_to_rational(exact);
  const double x = bigrat_to_double(value);
  // A double from 2^49 on, where floats show their fifteen digits, is exact too, and shown as the
  // number it is.
  constexpr double kLeastShownAsFloat = 0x1p49;
  if (std::isfinite(x) && bigrat_from_double(x) == value && std::fabs(x) < kLeastShownAsFloat)
    return Value::Number{x};
  // A number past a double's range stands as its float there, as typed ones are, and a decimal of
  // at most fifteen digits as its double, which reads as the decimal it shows ("10 EUR * 1.1" is
  // 11 EUR). Other fractions are narrow balls about themselves: a double alone would lose digits a
  // later step brings into view ("(10^14/3) km - 33333333333333 km" is a third of a km).
  if (leaves_double_range(x, sgn(value) != 0) || is_short_decimal(value)) return kept_number(exact);
  return ball_of_rational(value);
}

}  // namespace kiv
