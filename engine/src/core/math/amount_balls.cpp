#include "kiv/engine/core/math/amount_balls.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// Far past a double's 53 bits, so that a cancellation of thirty digits leaves the rest sure.
constexpr slong kLeastAmountBits = 128;

// Past this a double no longer holds every whole number.
constexpr double kWholeDoubleLimit = 0x1p53;

// An exact double reads as the decimal it shows, the amount a user typed (1.1 is 11/10, 1e23 is
// 10^23), unless it is a whole number the double holds as it is, or past 2^53 a whole one with more
// digits than a typed double keeps (2^60 is 1152921504606846976, not 1152921504606847000).
std::optional<mpq_class> shown_decimal(const Value::Number& x) {
  if (x.precise() || x.inexact() || !std::isfinite(x.value())) return std::nullopt;
  if (std::trunc(x.value()) != x.value()) return parse_exact_decimal(shortest_double_text(x.value()));
  if (std::fabs(x.value()) < kWholeDoubleLimit) return std::nullopt;
  return written_decimal(x.value());
}

slong midpoint_bits(const Value::Number& x) {
  if (!x.precise()) return 53;
  return static_cast<slong>(arb_bits(x.precise()->get()));
}

// The operands' own bits and at least kLeastAmountBits, never past kMostBallBits.
slong working_bits(const Value::Number& a, const Value::Number& b) {
  return std::clamp(std::max({kLeastAmountBits, midpoint_bits(a), midpoint_bits(b)}), kLeastAmountBits,
                    kMostBallBits);
}

void set_amount_ball(arb_ptr out, const Value::Number& x, slong bits) {
  if (const std::optional<mpq_class> decimal = shown_decimal(x)) {
    set_ball_rational(out, *decimal, bits);
    return;
  }
  arb_of_float_ball(out, x);
}

bool is_exact_ball(arb_srcptr x) {
  return mag_is_zero(arb_radref(x)) != 0;
}

// The binary exponent bounding |x|, kept far inside a slong's range.
slong magnitude_bits(arf_srcptr x) {
  return std::clamp(arf_abs_bound_lt_2exp_si(x), -2 * kMostBallBits, 2 * kMostBallBits);
}

// The binary exponent bounding |x| for a float within a double's range; 0 for zero, and for one past
// the range, which keeps to the bits of its own midpoint.
slong number_magnitude_bits(const Value::Number& x) {
  if (x.is_wide() || x.value() == 0 || !std::isfinite(x.value())) return 0;
  return std::ilogb(x.value()) + 1;
}

// The bits of an exact number with no end in binary: those of a computed amount past its whole
// part, so that a cancellation of its whole digits leaves its fraction sure, as many more as the
// places it was written with (`below_bits`), never past kMostBallBits.
slong unending_bits(slong whole_bits, slong below_bits) {
  return std::min(kLeastAmountBits + std::max<slong>(whole_bits, 0) + std::max<slong>(below_bits, 0),
                  kMostBallBits);
}

// The float of a ball. An exact whole one of sixteen digits or more keeps its Arb form though a
// double holds it (2^60): a whole double there may be one a step rounded, which the display marks,
// and this one is sure.
Value::Number float_of_ball(arb_srcptr x) {
  constexpr slong kWholeDigitsShownAsFloat = 49;  // 2^49 < 10^15, where floats show fifteen digits
  const bool whole_past_doubles = is_exact_ball(x) && arf_is_int(arb_midref(x)) &&
                                  arf_cmpabs_2exp_si(arb_midref(x), kWholeDigitsShownAsFloat) >= 0;
  Value::Number ball = float_ball_of_arb(x);
  if (!whole_past_doubles || ball.precise()) return ball;
  return Value::Number::of_precise(ball.value(), std::make_shared<const PreciseMidpoint>(x));
}

// The float of a finished ball: the undefined error for a NaN, and a midpoint whose ball is no
// number at all (a quotient by a ball around zero) keeps no digit sure.
Result<Value::Number> number_of_ball(arb_srcptr x) {
  if (arf_is_nan(arb_midref(x))) return EvalError::message("Result is undefined (NaN)");
  if (arf_is_inf(arb_midref(x))) return EvalError::Overflow{};
  const Value::Number r = float_of_ball(x);
  if (mag_is_inf(arb_radref(x))) return r.losing_digits(Value::Number::kAllDigitsLost);
  return r;
}

}  // namespace

std::optional<mpq_class> written_decimal(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const std::string text = shortest_double_text(x);
  std::string digits;
  for (const char c : text.substr(0, text.find_first_of("eE"))) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  const size_t last = digits.find_last_not_of('0');
  const size_t significant = last == std::string::npos ? 0 : last + 1;
  if (significant > static_cast<size_t>(kFloatSignificantDigits)) return std::nullopt;
  return parse_exact_decimal(text);
}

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

std::optional<double> double_writing(const mpq_class& q) {
  if (!is_short_decimal(q)) return std::nullopt;
  const double near = bigrat_to_double(q);
  if (near != 0 && !(std::fabs(near) >= DBL_MIN)) return std::nullopt;
  if (written_decimal(near) != q) return std::nullopt;
  return near;
}

bool needs_ball(const Value::Number& x) {
  if (x.inexact()) return true;
  if (!x.precise()) return false;
  // An exact midpoint of a double's bits past the range stands for the decimal it shows, as an exact
  // double does: "1e400 km" typed keeps to the steps of doubles past the range.
  return !x.is_wide() || arb_bits(x.precise()->get()) > 53;
}

Result<Value::Number> ball_step(WideOp op, const Value::Number& a, const Value::Number& b) {
  // Exact operands that are decimals with no end in binary (0.1) are held past their whole digits
  // and the places a typed decimal has, as exact fractions are, so that a sum that cancels those
  // digits leaves its fraction sure.
  constexpr slong kWrittenPlacesBits = 64;
  const slong bits =
      a.inexact() || b.inexact()
          ? working_bits(a, b)
          : std::max(working_bits(a, b),
                     unending_bits(std::max(number_magnitude_bits(a), number_magnitude_bits(b)),
                                   kWrittenPlacesBits));
  Ball x, y, r;
  set_amount_ball(x.get(), a, bits);
  set_amount_ball(y.get(), b, bits);
  // Arb's midpoints take only the bits a result needs: at the most bits a sum or product of exact
  // operands is exact wherever it fits.
  const bool exact = is_exact_ball(x.get()) && is_exact_ball(y.get());
  const slong prec = exact ? kMostBallBits : bits;
  switch (op) {
    case WideOp::Add: arb_add(r.get(), x.get(), y.get(), prec); break;
    case WideOp::Sub: arb_sub(r.get(), x.get(), y.get(), prec); break;
    case WideOp::Mul: arb_mul(r.get(), x.get(), y.get(), prec); break;
    case WideOp::Div:
      // A divisor whose ball is about zero has no quotient to bound.
      if (arf_is_zero(arb_midref(y.get()))) return EvalError::DivisionByZero{};
      // A quotient of exact amounts is as sure as an exact fraction of its size
      // (100000000000000.25 / 10 - 10^13 leaves 0.025 sure to a hundred bits).
      arb_div(r.get(), x.get(), y.get(),
              exact ? std::max(bits, unending_bits(magnitude_bits(arb_midref(x.get())) -
                                                       magnitude_bits(arb_midref(y.get())) + 1,
                                                   0))
                    : bits);
      break;
    default: return EvalError::message("Unsupported operator between amounts");
  }
  return number_of_ball(r.get());
}

Result<Value::Number> ball_on_line(const Value::Number& x, const mpq_class& slope, const mpq_class& offset) {
  // A whole or decimal double taken along the line to a decimal a double shows is that decimal's
  // double, exact (17 cm is 0.17 m).
  if (!x.precise() && !x.inexact() && std::isfinite(x.value())) {
    const std::optional<mpq_class> decimal =
        std::fabs(x.value()) < kWholeDoubleLimit && std::trunc(x.value()) == x.value()
            ? bigrat_from_double(x.value())
            : shown_decimal(x);
    if (decimal) {
      const mpq_class exact = *decimal * slope + offset;
      if (is_short_decimal(exact)) return Value::Number{bigrat_to_double(exact)};
    }
  }
  const slong bits = working_bits(x, x);
  Ball r;
  set_amount_ball(r.get(), x, bits);
  const slong prec = is_exact_ball(r.get()) ? kMostBallBits : bits;
  fmpz_t part;
  fmpz_init(part);
  if (slope.get_num() != 1) {
    fmpz_set_mpz(part, slope.get_num_mpz_t());
    arb_mul_fmpz(r.get(), r.get(), part, prec);
  }
  if (slope.get_den() != 1) {
    fmpz_set_mpz(part, slope.get_den_mpz_t());
    // Halving is exact at any precision that holds the midpoint; a third is not.
    const bool binary = fmpz_val2(part) + 1 == fmpz_bits(part);
    arb_div_fmpz(r.get(), r.get(), part, binary ? prec : bits);
  }
  fmpz_clear(part);
  if (sgn(offset) != 0) {
    Ball shift;
    set_ball_rational(shift.get(), offset, bits);
    arb_add(r.get(), r.get(), shift.get(),
            is_exact_ball(r.get()) && is_exact_ball(shift.get()) ? kMostBallBits : bits);
  }
  return number_of_ball(r.get());
}

Value::Number ball_of_rational(const mpq_class& q) {
  const mpz_srcptr below = q.get_den_mpz_t();
  // A third has no end in binary: it takes the bits of a computed amount past its whole part and
  // its denominator's, not the most.
  const bool binary = mpz_scan1(below, 0) + 1 == mpz_sizeinbase(below, 2);
  const slong whole_bits =
      static_cast<slong>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) - static_cast<slong>(mpz_sizeinbase(below, 2));
  const slong bits =
      binary ? kMostBallBits : unending_bits(whole_bits, static_cast<slong>(mpz_sizeinbase(below, 2)));
  Ball r;
  set_ball_rational(r.get(), q, bits);
  return float_of_ball(r.get());
}

}  // namespace kiv
