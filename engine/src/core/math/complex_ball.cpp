/*
 * Complex arithmetic, logarithms, magnitude, angle and polar form, computed with balls that carry
 * their own error. An operation picks a working precision from what its operands hold, turns their
 * parts into Arb balls, computes, and turns the result back into parts that each keep their own
 * radius. Functions that return a Result pass it through one shared check, which decides between a
 * number, an undefined quotient and an overflow. Zeros known exactly are answered before a
 * division or power is computed.
 */
#include "kiv/engine/core/math/complex_ball.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

slong complex_part_bits(const FloatBall& x) {
  return x.precise() ? arb_bits(x.precise()->get()) : 53;
}

// A value of 0 does not settle it alone: a part that is unsure or wide may stand for another
// number, so both parts must also be neither.
bool is_exact_complex_zero(const Complex& z) {
  const std::array<FloatBall, 2> p = z.parts();
  return !p[0].inexact() && !p[1].inexact() && p[0].value() == 0 && p[1].value() == 0 && !p[0].is_wide() &&
         !p[1].is_wide();
}

Value::Number number_of_ball(Ball& x) {
  return float_ball_of_arb(x.get());
}

}  // namespace

ComplexBall::ComplexBall() {
  release_arb_caches_at_thread_end();
  acb_init(v_);
}

ComplexBall::~ComplexBall() {
  acb_clear(v_);
}

void acb_of_complex(acb_ptr out, const Complex& z) {
  const std::array<FloatBall, 2> p = z.parts();
  arb_of_float_ball(acb_realref(out), p[0]);
  arb_of_float_ball(acb_imagref(out), p[1]);
}

Complex complex_of_acb(acb_srcptr z) {
  return Complex::of_parts(float_ball_of_arb(acb_realref(z)), float_ball_of_arb(acb_imagref(z)));
}

bool complex_ball_shown(acb_srcptr z) {
  // As far as a ball's exact ends are read for its digits (rational_of_arf).
  constexpr slong kMostShownExponent = 1L << 22;
  for (arb_srcptr part : {acb_realref(z), acb_imagref(z)}) {
    const arf_struct* mid = arb_midref(part);
    if (arf_is_zero(mid)) continue;
    // The exponent may itself be a big integer, so it has to fit a machine word before it is read
    // as one. The limit of 2^22 lets through midpoints of up to about 1.26 million decimal digits,
    // and as small on the other side.
    if (!fmpz_fits_si(ARF_EXPREF(mid)) || std::labs(fmpz_get_si(ARF_EXPREF(mid))) > kMostShownExponent)
      return false;
  }
  return true;
}

slong complex_ball_bits(const Complex& z) {
  constexpr slong kLeastBits = 128;
  const std::array<FloatBall, 2> p = z.parts();
  // Two plain doubles give 128 bits, a part holding 200 bits gives 200. The cap is applied last,
  // so it holds even for a midpoint with more bits.
  return std::min(kMostBallBits, std::max({kLeastBits, complex_part_bits(p[0]), complex_part_bits(p[1])}));
}

Result<Complex> finite_complex_result(acb_srcptr r, bool quotient) {
  // Tested before the exponents, so that a quotient by a ball about zero leaves as undefined and
  // not as an overflow.
  if (!acb_is_finite(r)) {
    if (quotient) return undefined_result_error();
    return EvalError::Overflow{};
  }
  if (!complex_ball_shown(r)) return EvalError::Overflow{};
  return complex_of_acb(r);
}

slong complex_parts_accuracy(acb_srcptr z) {
  return std::min(arb_rel_accuracy_bits(acb_realref(z)), arb_rel_accuracy_bits(acb_imagref(z)));
}

Result<Complex> complex_ball_step(ComplexStep op, const Complex& z, const Complex& w) {
  // Only a divisor known to be zero stops here. A ball that merely holds zero goes on to the
  // division, whose result is then not finite.
  if (op == ComplexStep::Div && is_exact_complex_zero(w)) return EvalError::DivisionByZero{};
  if (op == ComplexStep::Pow && is_exact_complex_zero(z))
    return is_exact_complex_zero(w) ? Complex{1, 0} : Complex{0, 0};
  const slong bits = std::max(complex_ball_bits(z), complex_ball_bits(w));
  const ComplexOperand a(z), b(w);
  ComplexBall r;
  switch (op) {
    case ComplexStep::Add: acb_add(r.get(), a.get(), b.get(), bits); break;
    case ComplexStep::Sub: acb_sub(r.get(), a.get(), b.get(), bits); break;
    case ComplexStep::Mul: acb_mul(r.get(), a.get(), b.get(), bits); break;
    case ComplexStep::Div: acb_div(r.get(), a.get(), b.get(), bits); break;
    case ComplexStep::Pow: {
      // A power's logarithm and exponential may cancel as a sine does.
      const slong accuracy = std::min(complex_parts_accuracy(a.get()), complex_parts_accuracy(b.get()));
      // With exact doubles as operands, bits is 128 and the target 112 sure bits: a first try sure
      // to 60 is repeated at 256. Unsure operands lower the target, so no time goes into digits
      // they cannot give.
      compute_to_sure_bits(r.get(), bits, accuracy,
                           [&](acb_ptr out, slong at) { acb_pow(out, a.get(), b.get(), at); });
      break;
    }
  }
  return finite_complex_result(r.get(), op == ComplexStep::Div);
}

Result<Complex> complex_ball_log(const Complex& z, unsigned base) {
  const slong bits = complex_ball_bits(z);
  const ComplexOperand a(z);
  ComplexBall r;
  acb_log(r.get(), a.get(), bits);
  if (base != 0) {
    Ball ln_base;
    arb_log_ui(ln_base.get(), base, bits);
    acb_div_arb(r.get(), r.get(), ln_base.get(), bits);
  }
  return finite_complex_result(r.get(), false);
}

Value::Number complex_ball_abs(const Complex& z) {
  const ComplexOperand a(z);
  Ball r;
  acb_abs(r.get(), a.get(), complex_ball_bits(z));
  return number_of_ball(r);
}

Value::Number complex_ball_arg(const Complex& z, bool degrees) {
  const slong bits = complex_ball_bits(z);
  const ComplexOperand a(z);
  Ball r;
  acb_arg(r.get(), a.get(), bits);
  // For i the angle π/2 becomes a narrow ball about 90, not 90 itself, because π is a ball.
  if (degrees) {
    Ball pi;
    arb_const_pi(pi.get(), bits);
    arb_mul_ui(r.get(), r.get(), 180, bits);
    arb_div(r.get(), r.get(), pi.get(), bits);
  }
  return number_of_ball(r);
}

Result<Complex> complex_ball_polar(const Value::Number& r, const Value::Number& theta, bool degrees) {
  // The pair is no complex number here: it is built only to take the larger precision of r and θ.
  const slong bits = complex_ball_bits(Complex::of_parts(r, theta));
  Ball angle, size;
  arb_of_float_ball(angle.get(), theta);
  arb_of_float_ball(size.get(), r);
  if (degrees) {
    // θ·π/180 as sin_pi and cos_pi of θ/180, so 90° is exactly a right angle.
    arb_div_ui(angle.get(), angle.get(), 180, bits);
  }
  ComplexBall result;
  // These point into the result, so the sine and cosine land in its parts directly. For r = 2 and
  // θ = 90° the angle is 1/2, the parts become 0 and 1, and the scaling gives 2i.
  arb_ptr re = acb_realref(result.get());
  arb_ptr im = acb_imagref(result.get());
  if (degrees) {
    arb_sin_cos_pi(im, re, angle.get(), bits);
  } else {
    arb_sin_cos(im, re, angle.get(), bits);
  }
  acb_mul_arb(result.get(), result.get(), size.get(), bits);
  return finite_complex_result(result.get(), false);
}

std::optional<mpz_class> whole_number_held(const Value::Number& x) {
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  mag_t most;
  mag_init(most);
  mag_set_ui_2exp_si(most, 1, -64);
  // A ball this narrow holds at most one whole number, so the one nearest its midpoint is the only
  // candidate. An exact 2.5 rounds to 2, which it does not hold, and gives none. The finite test
  // also guards the rounding, which needs a finite midpoint.
  const bool narrow = arb_is_finite(ball.get()) && mag_cmp(arb_radref(ball.get()), most) < 0;
  mag_clear(most);
  if (!narrow) return std::nullopt;
  fmpz_t n;
  fmpz_init(n);
  arf_get_fmpz(n, arb_midref(ball.get()), ARF_RND_NEAR);
  std::optional<mpz_class> whole;
  if (arb_contains_fmpz(ball.get(), n)) {
    whole.emplace();
    fmpz_get_mpz(whole->get_mpz_t(), n);
  }
  fmpz_clear(n);
  return whole;
}

bool part_may_be_zero(const Value::Number& part) {
  // A part held as a double is judged by its radius: 0.25 give or take 0.5 may be zero, an exact
  // 0.25 may not. One held by Arb is asked directly, since its double may have lost what tells it
  // from zero.
  if (!part.precise())
    return part.value() == 0 || (part.inexact() && part.radius() >= std::fabs(part.value()));
  return arb_contains_zero(part.precise()->get()) != 0;
}

}  // namespace kiv
