/*
 * Manages the lifetime of Arb balls and carries values between GMP rationals and Arb without
 * hiding any error. A rational goes in rounded to the given bits, with the radius covering what is
 * lost. Bounds come back out as exact rationals, which is how a ball's two ends are compared when
 * it is rounded to a whole number.
 */
#include "kiv/engine/core/math/ball.h"

#include <cstdlib>

namespace kiv {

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
  // Constructed on a thread's first call only; its destructor then runs the cleanup once, as that
  // thread ends.
  thread_local CacheRelease release;
  (void)release;
}

std::optional<mpq_class> rational_of_arf(const arf_t x) {
  if (arf_is_zero(x)) return mpq_class(0);
  if (!arf_is_finite(x)) return std::nullopt;
  fmpz_t mantissa, exponent;
  fmpz_init(mantissa);
  fmpz_init(exponent);
  // x is mantissa · 2^exponent with an odd mantissa: 0.75 gives 3 and -2, rebuilt below as 3 /
  // 2^2.
  arf_get_fmpz_2exp(mantissa, exponent, x);
  mpz_class m;
  fmpz_get_mpz(m.get_mpz_t(), mantissa);
  // Past some million bits a value has no whole number or digits anyone could be shown.
  constexpr slong kMostExponent = 1L << 22;
  // The fit is tested first, since an exponent too large for a slong cannot be read as one.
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
  // A whole number is rounded to the bits, with no division.
  if (mpz_cmp_ui(q.get_den_mpz_t(), 1) == 0) {
    fmpz_t whole;
    // Borrows q's limbs instead of copying them, hence the matching readonly clear.
    fmpz_init_set_readonly(whole, q.get_num_mpz_t());
    arb_set_round_fmpz(out, whole, bits);
    fmpz_clear_readonly(whole);
    return;
  }
  fmpq_t f;
  fmpq_init(f);
  fmpq_set_mpq(f, q.get_mpq_t());
  arb_set_fmpq(out, f, bits);
  fmpq_clear(f);
}

std::optional<mpz_class> sure_whole_number(arb_srcptr x, RoundingRule rule) {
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
  // Rounding keeps order, so ends that agree settle every point between: under Trunc, 2.4 to 2.6
  // gives 2, but 2.9 to 3.1 gives 2 and 3, so none.
  mpz_class a = round_rational(*lo, rule);
  if (a != round_rational(*hi, rule)) return std::nullopt;
  return a;
}

}  // namespace kiv
