#include "kiv/engine/core/math/exact_argument_floats.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Whole parts past this give no normal double as a power of any base the split helps.
constexpr long kMostWholePart = 1100;

struct Split {
  long whole;
  double fraction;
};

// x as its whole part (toward zero) and the rest, the rest rounded once to a double.
std::optional<Split> split(const mpq_class& x) {
  mpz_class whole;
  mpz_tdiv_q(whole.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t());
  if (!whole.fits_slong_p() || std::labs(whole.get_si()) > kMostWholePart) return std::nullopt;
  return Split{whole.get_si(), bigrat_to_double(mpq_class(x - whole))};
}

std::optional<double> normal(double x) {
  if (!std::isnormal(x)) return std::nullopt;
  return x;
}

// Far more bits than a double's 53: the tail of a result holds the next 53 and more.
constexpr slong kTailBits = 160;

// exp(exponent · ln(base)), or exp(exponent) without a base, as a ball at kTailBits.
void precise_power(arb_ptr out, const mpq_class* base, const mpq_class& exponent) {
  set_ball_rational(out, exponent, kTailBits);
  if (base) {
    Ball logarithm;
    set_ball_rational(logarithm.get(), *base, kTailBits);
    arb_log(logarithm.get(), logarithm.get(), kTailBits);
    arb_mul(out, out, logarithm.get(), kTailBits);
  }
  arb_exp(out, out, kTailBits);
}

// The float `value` of exp(exponent · ln(base)) with the part of that value it leaves out; inexact
// unless it is the value itself (exp(0)).
Value::Number with_tail(double value, const mpq_class* base, const mpq_class& exponent) {
  Ball precise;
  precise_power(precise.get(), base, exponent);
  const bool rounded = !arb_is_exact(precise.get());
  ArfValue rest;
  arf_set_d(rest.get(), value);
  arf_sub(rest.get(), arb_midref(precise.get()), rest.get(), 53, ARF_RND_NEAR);
  const double tail = arf_get_d(rest.get(), ARF_RND_NEAR);
  // The tail holds the next 53 bits; what lies past them is within a unit of its last.
  const double radius =
      rounded || tail != 0 ? std::max(std::fabs(tail), std::fabs(value) * 0x1p-53) * 0x1p-52 : 0;
  return Value::Number::with_tail(value, tail, radius);
}

}  // namespace

std::optional<Value::Number> exp_of_exact(const mpq_class& x) {
  const std::optional<Split> parts = split(x);
  if (!parts) return std::nullopt;
  const std::optional<double> value =
      normal(std::exp(static_cast<double>(parts->whole)) * std::exp(parts->fraction));
  if (!value) return std::nullopt;
  return with_tail(*value, nullptr, x);
}

std::optional<Value::Number> power_of_exact(const mpq_class& base, const mpq_class& exponent) {
  if (sgn(base) <= 0) return std::nullopt;
  const std::optional<double> b = normal(bigrat_to_double(base));
  const std::optional<Split> parts = split(exponent);
  if (!b || !parts) return std::nullopt;
  const std::optional<double> value =
      normal(std::pow(*b, static_cast<double>(parts->whole)) * std::pow(*b, parts->fraction));
  if (!value) return std::nullopt;
  return with_tail(*value, &base, exponent);
}

}  // namespace kiv
