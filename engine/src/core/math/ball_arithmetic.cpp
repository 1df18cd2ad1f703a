#include "kiv/engine/core/math/ball_arithmetic.h"

#include <algorithm>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// The magnitude of a ball's midpoint as a power of two; 0 for zero.
slong magnitude_bits(arb_srcptr x) {
  if (arf_is_zero(arb_midref(x)) || !arf_is_finite(arb_midref(x))) return 0;
  return arf_abs_bound_lt_2exp_si(arb_midref(x));
}

// The truncated remainder x - n·y for n the whole quotient x / y toward zero. The quotient is
// computed with bits enough for its whole part, so that n·y cancels x exactly.
void truncated_remainder(arb_ptr out, arb_srcptr x, arb_srcptr y, slong bits) {
  Ball quotient;
  arb_div(quotient.get(), x, y, bits);
  if (!arb_is_finite(quotient.get())) {
    arb_indeterminate(out);
    return;
  }
  // A quotient past the most bits has no whole part its dividend's ball could settle.
  const slong whole_bits = std::max<slong>(0, magnitude_bits(quotient.get()));
  const slong wider = bits + whole_bits;
  if (whole_bits > 0 && whole_bits <= kMostBallBits) arb_div(quotient.get(), x, y, wider);
  const std::optional<mpz_class> n =
      whole_bits <= kMostBallBits ? sure_whole_number(quotient.get(), RoundingRule::Trunc) : std::nullopt;
  if (n) {
    fmpz_t whole;
    fmpz_init(whole);
    fmpz_set_mpz(whole, n->get_mpz_t());
    Ball product;
    // Exact: the bits of both factors.
    arb_mul_fmpz(product.get(), y, whole, arb_bits(y) + static_cast<slong>(fmpz_bits(whole)) + 8);
    arb_sub(out, x, product.get(), bits);
    fmpz_clear(whole);
    return;
  }
  // Past a whole number the remainder wraps: it lies anywhere from 0 to |y| on the side of x.
  Ball bound;
  arb_abs(bound.get(), y);
  arb_get_ubound_arf(arb_midref(out), bound.get(), bits);
  arf_mul_2exp_si(arb_midref(out), arb_midref(out), -1);
  arf_get_mag(arb_radref(out), arb_midref(out));
  if (arb_is_negative(x)) {
    arb_neg(out, out);
  } else if (!arb_is_nonnegative(x)) {
    // x itself may lie on either side of zero.
    mag_mul_2exp_si(arb_radref(out), arb_radref(out), 1);
    arf_zero(arb_midref(out));
  }
}

}  // namespace

slong step_bits(arb_srcptr x, arb_srcptr y) {
  const slong bits = std::max({kStepBallBits, arb_bits(x) + 8, arb_bits(y) + 8});
  return std::min(bits, kMostBallBits);
}

std::optional<Value::Number> ball_arithmetic(WideOp op, const Value::Number& x, const Value::Number& y) {
  Ball a, b, r;
  arb_of_float_ball(a.get(), x);
  arb_of_float_ball(b.get(), y);
  if (!arb_is_finite(a.get()) || !arb_is_finite(b.get())) return std::nullopt;
  const slong bits = step_bits(a.get(), b.get());
  switch (op) {
    case WideOp::Add: arb_add(r.get(), a.get(), b.get(), bits); break;
    case WideOp::Sub: arb_sub(r.get(), a.get(), b.get(), bits); break;
    case WideOp::Mul: arb_mul(r.get(), a.get(), b.get(), bits); break;
    case WideOp::Div: arb_div(r.get(), a.get(), b.get(), bits); break;
    case WideOp::Mod: truncated_remainder(r.get(), a.get(), b.get(), bits); break;
    case WideOp::Pow: arb_pow(r.get(), a.get(), b.get(), bits); break;
  }
  // A result past MPFR's exponents is left to the doubles' step, which says it cannot be held.
  constexpr slong kMostExponent = slong{1} << 30;
  if (!arb_is_finite(r.get()) || arf_cmpabs_2exp_si(arb_midref(r.get()), kMostExponent) > 0)
    return std::nullopt;
  if (!arf_is_zero(arb_midref(r.get())) && arf_cmpabs_2exp_si(arb_midref(r.get()), -kMostExponent) < 0)
    return std::nullopt;
  return float_ball_taking_arb(r.get());
}

Value::Number number_ball_of_rational(const mpq_class& q) {
  const slong bits =
      static_cast<slong>(mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2));
  Ball x;
  set_ball_rational(x.get(), q, std::clamp(bits + 64, kStepBallBits, kMostBallBits));
  return float_ball_taking_arb(x.get());
}

}  // namespace kiv
