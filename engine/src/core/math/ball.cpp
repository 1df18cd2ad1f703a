#include "kiv/engine/core/math/ball.h"

#include <cstdlib>

namespace kiv {
namespace {

// x rounded to a whole number by the rule.
mpz_class rounded_whole(const mpq_class& x, BallRounding rule) {
  mpz_class r;
  switch (rule) {
    case BallRounding::Floor: mpz_fdiv_q(r.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t()); return r;
    case BallRounding::Ceil: mpz_cdiv_q(r.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t()); return r;
    case BallRounding::Trunc: mpz_tdiv_q(r.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t()); return r;
    case BallRounding::HalfUp:
    case BallRounding::HalfEven: break;
  }
  // Twice the value plus one, floored and halved, is the nearest whole number with halves up.
  const mpq_class twice = 2 * abs(x) + 1;
  mpz_fdiv_q(r.get_mpz_t(), twice.get_num_mpz_t(), twice.get_den_mpz_t());
  mpz_class half;
  mpz_fdiv_q_2exp(half.get_mpz_t(), r.get_mpz_t(), 1);
  const bool tie = twice.get_den() == 1 && mpz_odd_p(r.get_mpz_t()) == 0;
  if (rule == BallRounding::HalfEven && tie && mpz_odd_p(half.get_mpz_t())) half -= 1;
  return sgn(x) < 0 ? mpz_class(-half) : half;
}

}  // namespace

Ball::Ball() {
  release_arb_caches_at_thread_end();
  arb_init(v_);
}

Ball::Ball(const Ball& other) : Ball() {
  arb_set(v_, other.v_);
}

Ball& Ball::operator=(const Ball& other) {
  arb_set(v_, other.v_);
  return *this;
}

Ball::~Ball() {
  arb_clear(v_);
}

void release_arb_caches_at_thread_end() {
  struct CacheRelease {
    ~CacheRelease() { flint_cleanup(); }
  };
  thread_local CacheRelease release;
  (void)release;
}

std::optional<mpq_class> rational_of_arf(const arf_t x) {
  if (arf_is_zero(x)) return mpq_class(0);
  if (!arf_is_finite(x)) return std::nullopt;
  fmpz_t mantissa, exponent;
  fmpz_init(mantissa);
  fmpz_init(exponent);
  arf_get_fmpz_2exp(mantissa, exponent, x);
  mpz_class m;
  fmpz_get_mpz(m.get_mpz_t(), mantissa);
  // Past some million bits a value has no whole number or digits anyone could be shown.
  constexpr slong kMostExponent = 1L << 22;
  const bool fits = fmpz_fits_si(exponent) != 0 && std::labs(fmpz_get_si(exponent)) <= kMostExponent;
  const slong e = fits ? fmpz_get_si(exponent) : 0;
  fmpz_clear(mantissa);
  fmpz_clear(exponent);
  if (!fits) return std::nullopt;
  mpq_class q(m);
  if (e >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  if (e < 0) mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  return q;
}

void set_ball_rational(arb_ptr out, const mpq_class& q, slong bits) {
  fmpq_t f;
  fmpq_init(f);
  fmpq_set_mpq(f, q.get_mpq_t());
  arb_set_fmpq(out, f, bits);
  fmpq_clear(f);
}

std::optional<mpz_class> sure_whole_number(arb_srcptr x, BallRounding rule) {
  if (!arb_is_finite(x)) return std::nullopt;
  arf_t low, high;
  arf_init(low);
  arf_init(high);
  arb_get_lbound_arf(low, x, ARF_PREC_EXACT);
  arb_get_ubound_arf(high, x, ARF_PREC_EXACT);
  const std::optional<mpq_class> lo = rational_of_arf(low);
  const std::optional<mpq_class> hi = rational_of_arf(high);
  arf_clear(low);
  arf_clear(high);
  if (!lo || !hi) return std::nullopt;
  mpz_class a = rounded_whole(*lo, rule);
  if (a != rounded_whole(*hi, rule)) return std::nullopt;
  return a;
}

}  // namespace kiv
