#include "kiv/engine/evaluator/operators/amount_steps.h"

#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/wide_float.h"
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
  return !x.is_wide() && is_integral(x.value);
}

}  // namespace

Result<Value::Number> amount_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  if (needs_ball(a) || needs_ball(b)) return ball_step(ball_op_of(op), a, b);
  KIV_TRY(Value::Number r, tracked_float_step(op, a, b));
  // The double of a whole result past 2^53 has lost its last digits; the ball keeps them.
  const bool whole_past_double = is_whole(a) && is_whole(b) && op != BinaryOp::Div &&
                                 (r.is_wide() || !(std::fabs(r.value) < kWholeDoubleLimit));
  if (whole_past_double) return ball_step(ball_op_of(op), a, b);
  return r;
}

std::optional<Value::Number> exact_amount_number(const Value& exact) {
  if (!exact.is<Value::BigInteger>() && !exact.is<Value::BigRational>()) return std::nullopt;
  const mpq_class value = exact_to_rational(exact);
  const double x = bigrat_to_double(value);
  // A whole double past 2^53 is exact too, and shown as the whole number it is.
  if (std::isfinite(x) && bigrat_from_double(x) == value && std::fabs(x) < kWholeDoubleLimit)
    return Value::Number{x};
  // A fraction with no end in binary stands as its double, which reads as the decimal it shows
  // ("10 EUR * 1.1" is 11 EUR), and a number past a double's range as its float there, as typed
  // ones are; a binary one past a double's bits within the range stays exact.
  const mpz_srcptr below = value.get_den_mpz_t();
  const bool binary = mpz_scan1(below, 0) + 1 == mpz_sizeinbase(below, 2);
  if (!binary || leaves_double_range(x, sgn(value) != 0)) return kept_number(exact);
  return ball_of_rational(value);
}

}  // namespace kiv
