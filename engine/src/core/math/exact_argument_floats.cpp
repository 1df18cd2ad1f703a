#include "kiv/engine/core/math/exact_argument_floats.h"

#include <cmath>

#include "kiv/engine/core/math/wide_float_mpfr.h"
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
constexpr mpfr_prec_t kTailBits = 160;

// A value at kTailBits, released with its scope.
class Precise {
 public:
  Precise() {
    release_mpfr_caches_at_thread_end();
    mpfr_init2(v_, kTailBits);
  }
  Precise(const Precise&) = delete;
  Precise& operator=(const Precise&) = delete;
  ~Precise() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// exp(exponent · ln(base)), or exp(exponent) without a base, at kTailBits; whether a step rounded.
bool precise_power(mpfr_ptr out, const mpq_class* base, const mpq_class& exponent) {
  int rounded = mpfr_set_q(out, exponent.get_mpq_t(), MPFR_RNDN);
  if (base) {
    Precise logarithm;
    rounded |= mpfr_set_q(logarithm.get(), base->get_mpq_t(), MPFR_RNDN);
    rounded |= mpfr_log(logarithm.get(), logarithm.get(), MPFR_RNDN);
    rounded |= mpfr_mul(out, out, logarithm.get(), MPFR_RNDN);
  }
  rounded |= mpfr_exp(out, out, MPFR_RNDN);
  return rounded != 0;
}

// The float `value` of exp(exponent · ln(base)) with the part of that value it leaves out; inexact
// unless it is the value itself (exp(0)).
Value::Number with_tail(double value, const mpq_class* base, const mpq_class& exponent) {
  Precise precise;
  const bool rounded = precise_power(precise.get(), base, exponent);
  mpfr_sub_d(precise.get(), precise.get(), value, MPFR_RNDN);
  const double tail = mpfr_get_d(precise.get(), MPFR_RNDN);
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
