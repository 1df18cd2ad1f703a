// The elementary functions of a complex number whose parts are balls, computed by Arb.

#include <optional>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"

namespace kiv {
namespace {

void apply_complex_function(ComplexFunction f, acb_ptr r, acb_srcptr z, slong bits) {
  switch (f) {
    case ComplexFunction::Exp: acb_exp(r, z, bits); break;
    case ComplexFunction::Sqrt: acb_sqrt(r, z, bits); break;
    case ComplexFunction::Cbrt: acb_root_ui(r, z, 3, bits); break;
    case ComplexFunction::Sin: acb_sin(r, z, bits); break;
    case ComplexFunction::Cos: acb_cos(r, z, bits); break;
    case ComplexFunction::Tan: acb_tan(r, z, bits); break;
    case ComplexFunction::Asin: acb_asin(r, z, bits); break;
    case ComplexFunction::Acos: acb_acos(r, z, bits); break;
    case ComplexFunction::Atan: acb_atan(r, z, bits); break;
    case ComplexFunction::Sinh: acb_sinh(r, z, bits); break;
    case ComplexFunction::Cosh: acb_cosh(r, z, bits); break;
    case ComplexFunction::Tanh: acb_tanh(r, z, bits); break;
  }
}

bool has_poles(ComplexFunction f) {
  return f == ComplexFunction::Tan || f == ComplexFunction::Tanh || f == ComplexFunction::Atan;
}

// The part along which f turns: the real part of sin, cos and tan, the imaginary part of exp and the
// hyperbolic functions. None for the others.
std::optional<arb_srcptr> periodic_part(ComplexFunction f, acb_srcptr z) {
  switch (f) {
    case ComplexFunction::Sin:
    case ComplexFunction::Cos:
    case ComplexFunction::Tan: return acb_realref(z);
    case ComplexFunction::Exp:
    case ComplexFunction::Sinh:
    case ComplexFunction::Cosh:
    case ComplexFunction::Tanh: return acb_imagref(z);
    default: return std::nullopt;
  }
}

// Whether an angle's ball places it in its turn: narrower than a unit, and with no more digits than
// π is computed to for a real angle (some 39,000), which Arb would otherwise reduce it by.
bool place_in_turn_known(arb_srcptr angle) {
  constexpr slong kMostAngleBits = slong{1} << 17;
  if (mag_cmp_2exp_si(arb_radref(angle), 0) >= 0) return false;
  const arf_struct* mid = arb_midref(angle);
  return arf_is_zero(mid) || arf_cmpabs_2exp_si(mid, kMostAngleBits) < 0;
}

// One of Arb's magnitude bounds, released with its scope.
class MagBound {
 public:
  MagBound() { mag_init(v_); }
  MagBound(const MagBound&) = delete;
  MagBound& operator=(const MagBound&) = delete;
  ~MagBound() { mag_clear(v_); }
  mag_ptr get() { return v_; }

 private:
  mag_t v_;
};

// The formulas of asin, acos and atan add two large terms that nearly cancel (i·z and √(1 - z²) for
// a large z), so a ball put through them whole comes out as wide as the terms are unsure: asin of
// 6.6·10^15 + i whose i is sure to a double's last place would keep no digit.
bool is_inverse_function(ComplexFunction f) {
  return f == ComplexFunction::Asin || f == ComplexFunction::Acos || f == ComplexFunction::Atan;
}

// Whether the ball z meets the cut where f leaps, which no slope bounds: for asin and acos the real
// axis outside (-1, 1), for atan the imaginary axis outside (-i, i).
bool meets_inverse_cut(ComplexFunction f, acb_srcptr z) {
  const bool atan = f == ComplexFunction::Atan;
  if (!arb_contains_zero(atan ? acb_realref(z) : acb_imagref(z))) return false;
  ArfValue reach;
  arb_get_abs_ubound_arf(reach.get(), atan ? acb_imagref(z) : acb_realref(z), 64);
  return arf_cmp_si(reach.get(), 1) >= 0;
}

// |f'| on the ball z bounded: 1/|√(1 - z²)| for asin and acos, 1/|1 + z²| for atan. False where no
// finite bound holds.
bool inverse_slope_bound(ComplexFunction f, mag_ptr bound, acb_srcptr z, slong bits) {
  ComplexBall slope;
  acb_mul(slope.get(), z, z, bits);
  if (f == ComplexFunction::Atan) {
    acb_add_ui(slope.get(), slope.get(), 1, bits);
  } else {
    acb_sub_ui(slope.get(), slope.get(), 1, bits);
    acb_neg(slope.get(), slope.get());
    acb_sqrt(slope.get(), slope.get(), bits);
  }
  acb_inv(slope.get(), slope.get(), bits);
  if (!acb_is_finite(slope.get())) return false;
  acb_get_mag(bound, slope.get());
  return true;
}

// f of the ball's midpoint, widened by the most |f'| on the ball times the ball's reach. False where
// the ball meets a cut or a point where f has no slope.
bool inverse_at_midpoint(ComplexFunction f, acb_ptr r, acb_srcptr z, slong bits) {
  MagBound error;
  if (meets_inverse_cut(f, z) || !inverse_slope_bound(f, error.get(), z, bits)) return false;
  MagBound reach;
  mag_hypot(reach.get(), arb_radref(acb_realref(z)), arb_radref(acb_imagref(z)));
  mag_mul(error.get(), error.get(), reach.get());
  ComplexBall mid;
  acb_get_mid(mid.get(), z);
  compute_to_sure_bits(r, bits, bits,
                       [&](acb_ptr out, slong at) { apply_complex_function(f, out, mid.get(), at); });
  acb_add_error_mag(r, error.get());
  return true;
}

// Each part of r narrowed to where the ball `other` of the same number puts it too: the slope's
// bound is as wide in both parts, while the formula keeps a tiny part's own digits (the real part
// of asin(10^-345 + i·√3)).
void narrow_parts(acb_ptr r, acb_srcptr other, slong bits) {
  for (const bool imaginary : {false, true}) {
    arb_ptr part = imaginary ? acb_imagref(r) : acb_realref(r);
    arb_srcptr bound = imaginary ? acb_imagref(other) : acb_realref(other);
    Ball both;
    if (!arb_is_finite(part) || !arb_intersection(both.get(), part, bound, bits)) {
      arb_set(part, bound);
    } else if (mag_cmp(arb_radref(both.get()), arb_radref(part)) < 0) {
      arb_swap(part, both.get());
    }
  }
}

}  // namespace

EvalError lost_turn_error() {
  return EvalError::message("The angle has too many digits to find its place in the turn");
}

Result<Complex> complex_ball_function(ComplexFunction f, const Complex& z) {
  const slong bits = complex_ball_bits(z);
  const ComplexOperand a(z);
  if (const std::optional<arb_srcptr> turn = periodic_part(f, a.get()); turn && !place_in_turn_known(*turn))
    return lost_turn_error();
  ComplexBall r;
  compute_to_sure_bits(r.get(), bits, complex_parts_accuracy(a.get()),
                       [&](acb_ptr out, slong at) { apply_complex_function(f, out, a.get(), at); });
  if (ComplexBall at_midpoint; is_inverse_function(f) && !acb_is_exact(a.get()) &&
                               inverse_at_midpoint(f, at_midpoint.get(), a.get(), bits))
    narrow_parts(r.get(), at_midpoint.get(), bits);
  // An imaginary part too large for its place in the turn (e^(10^100000·i)) leaves no digit sure.
  if (f == ComplexFunction::Exp && acb_is_finite(r.get()) && acb_rel_accuracy_bits(r.get()) < 0)
    return lost_turn_error();
  if (has_poles(f) && !acb_is_finite(r.get()) && acb_is_exact(a.get())) return EvalError::DivisionByZero{};
  return finite_complex_result(r.get(), has_poles(f));
}

}  // namespace kiv
