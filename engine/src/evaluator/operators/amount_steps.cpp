#include "kiv/engine/evaluator/operators/amount_steps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kiv/engine/core/math/amount_balls.h"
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

// Whether a fraction is a decimal of at most fifteen significant digits, which a double shows as
// itself.
bool is_short_decimal(const mpq_class& q) {
  constexpr size_t kShownDigits = 15;
  // The smallest doubles' digits lie some 340 places below the point; a decimal with more places
  // is no double's, and a denominator past 10^340 is not looked into.
  constexpr unsigned long kMostPlaces = 340;
  constexpr size_t kMostDenominatorBits = 1130;  // 10^340 < 2^1130
  if (mpz_sizeinbase(q.get_den_mpz_t(), 2) > kMostDenominatorBits) return false;
  mpz_class below = q.get_den();
  const mp_bitcnt_t twos = mpz_scan1(below.get_mpz_t(), 0);
  mpz_tdiv_q_2exp(below.get_mpz_t(), below.get_mpz_t(), twos);
  const mpz_class five = 5;
  const mp_bitcnt_t fives = mpz_remove(below.get_mpz_t(), below.get_mpz_t(), five.get_mpz_t());
  if (below != 1) return false;
  const unsigned long places = std::max<unsigned long>(twos, fives);
  if (places > kMostPlaces) return false;
  mpz_class scaled;
  mpz_ui_pow_ui(scaled.get_mpz_t(), 10, places);
  scaled = abs(q.get_num()) * scaled / q.get_den();
  mpz_class most;
  mpz_ui_pow_ui(most.get_mpz_t(), 10, kShownDigits);
  return scaled < most;
}

// The decimal an exact double stands for: a whole one below 2^53 itself, another the decimal it
// shows where that is short or the double's own value (100000000000000.25). None for a double some
// step rounded (0.1 + 0.2, or a whole one past 2^53), whose last digits are no amount anyone typed.
std::optional<mpq_class> decimal_of_double(double x) {
  const mpq_class value = bigrat_from_double(x);
  if (is_integral(x)) return is_exact_whole_double(x) ? std::optional<mpq_class>(value) : std::nullopt;
  if (std::optional<mpq_class> shown = written_decimal(x)) return shown;
  std::optional<mpq_class> shown = parse_exact_decimal(shortest_double_text(x));
  if (shown && *shown == value) return shown;
  return std::nullopt;
}

// The places after the point and the digits before it of the shortest decimal a double shows
// (19.99 has 2 and 2, 0.0254 has 4 and 0); none where those pass fifteen digits, or for a
// non-finite double.
struct DecimalReach {
  int places = 0;
  int whole_digits = 0;
};

std::optional<DecimalReach> decimal_reach(double x) {
  // Below 10^15 the digits are counted without writing them out: a double is n / 10^k, read back
  // exactly (both doubles, one correctly rounded division), where its shortest text has at most k
  // places, and no fewer whole digits than the number has.
  constexpr double kCountedWholes = 1e15;
  constexpr double kWholeDoublesEnd = 0x1p53;
  if (std::fabs(x) < kCountedWholes) {
    DecimalReach reach;
    for (double rest = std::floor(std::fabs(x)); rest >= 1; rest = std::floor(rest / 10))
      ++reach.whole_digits;
    double scale = 1;
    for (int places = 0; places <= 15; ++places, scale *= 10) {
      const double n = std::nearbyint(x * scale);
      if (std::fabs(n) >= kWholeDoublesEnd) break;
      if (n / scale == x) {
        reach.places = places;
        return reach;
      }
    }
  }
  // More digits than fifteen: no short result is made of it.
  return std::nullopt;
}

// Whether the exact decimal result of a sum, difference or product of two doubles' decimals surely
// has at most fifteen digits, told from their digit counts alone: a product has the places of both
// and the whole digits of both, a sum the most places and one whole digit more.
bool surely_short_result(BinaryOp op, double a, double b) {
  const std::optional<DecimalReach> x = decimal_reach(a);
  const std::optional<DecimalReach> y = decimal_reach(b);
  if (!x || !y) return false;
  constexpr int kSureDigits = 15;
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
      return std::max(x->whole_digits, y->whole_digits) + 1 + std::max(x->places, y->places) <= kSureDigits;
    case BinaryOp::Mul: return x->whole_digits + y->whole_digits + x->places + y->places <= kSureDigits;
    default: return false;
  }
}

// Whether a step of exact doubles within the range, each the decimal it shows, has an exact
// decimal result a double cannot show as itself (100000000000000.25 / 10 is 10000000000000.025, whose
// double is ….025390625): that result is a ball about the decimal, so a later cancellation shows only
// sure digits. Short results keep their double, which reads as the decimal it shows.
bool decimal_result_is_long(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  const auto plain = [](const Value::Number& x) {
    return !x.is_wide() && !x.precise() && !x.inexact() && std::isfinite(x.value());
  };
  if (!plain(a) || !plain(b)) return false;
  // Whole doubles add, subtract and multiply as the whole numbers they are up to 2^53; past it the
  // step takes the ball already.
  if (op != BinaryOp::Div && is_integral(a.value()) && is_integral(b.value())) return false;
  if (surely_short_result(op, a.value(), b.value())) return false;
  const std::optional<mpq_class> x = decimal_of_double(a.value());
  const std::optional<mpq_class> y = decimal_of_double(b.value());
  if (!x || !y) return false;
  switch (op) {
    case BinaryOp::Add: return !is_short_decimal(*x + *y);
    case BinaryOp::Sub: return !is_short_decimal(*x - *y);
    case BinaryOp::Mul: return !is_short_decimal(*x * *y);
    case BinaryOp::Div: return sgn(*y) != 0 && !is_short_decimal(*x / *y);
    default: return false;
  }
}

}  // namespace

Result<Value::Number> amount_step(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  if (needs_ball(a) || needs_ball(b)) return ball_step(ball_op_of(op), a, b);
  KIV_TRY(Value::Number r, tracked_float_step(op, a, b));
  // The double of a whole result past 2^53 has lost its last digits; the ball keeps them.
  const bool whole_past_double = is_whole(a) && is_whole(b) && op != BinaryOp::Div &&
                                 (r.is_wide() || !(std::fabs(r.value()) < kWholeDoubleLimit));
  if (whole_past_double) return ball_step(ball_op_of(op), a, b);
  if (!r.inexact() && !r.is_wide() && decimal_result_is_long(op, a, b))
    return ball_step(ball_op_of(op), a, b);
  return r;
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
