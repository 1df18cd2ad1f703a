#include "kiv/engine/model/float_ball.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

#include "kiv/engine/model/float_ball_arb.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {
namespace {

// A double's rounding, relative to its value: what an unsure step keeps when no digit is lost.
constexpr double kDoubleRounding = 0x1p-53;

// An arf's value as a double rounded up in magnitude, so that a bound stays a bound.
double bound_of_arf(const arf_t x) {
  return arf_get_d(x, ARF_RND_UP);
}

double radius_of_arb(arb_srcptr x) {
  if (mag_is_zero(arb_radref(x))) return 0;
  arf_t r;
  arf_init(r);
  arf_set_mag(r, arb_radref(x));
  const double radius = std::max(bound_of_arf(r), DBL_TRUE_MIN);
  arf_clear(r);
  return radius;
}

// radius / |midpoint| rounded up; infinite for a zero midpoint.
double relative_radius_of_arb(arb_srcptr x) {
  if (arf_is_zero(arb_midref(x))) return INFINITY;
  arf_t r;
  arf_init(r);
  arf_set_mag(r, arb_radref(x));
  arf_div(r, r, arb_midref(x), 53, ARF_RND_UP);
  arf_abs(r, r);
  const double relative = bound_of_arf(r);
  arf_clear(r);
  return relative;
}

// A ball around `midpoint` with a radius of `relative` times its size.
void set_relative_radius(arb_ptr out, double relative) {
  arf_t r;
  arf_init(r);
  arf_set_d(r, relative);
  arf_mul(r, r, arb_midref(out), 53, ARF_RND_UP);
  arf_abs(r, r);
  mag_t m;
  mag_init(m);
  arf_get_mag(m, r);
  if (arf_is_zero(arb_midref(out)) && relative > 0) mag_set_d(m, DBL_TRUE_MIN);
  mag_max(arb_radref(out), arb_radref(out), m);
  mag_clear(m);
  arf_clear(r);
}

FloatBall ball_of_owned_arb(arb_ptr x) {
  FloatBall ball = float_ball_taking_arb(x);
  arb_clear(x);
  return ball;
}

// A ball around the same midpoint as one held with the double `value`, which stays its view, and
// `rest`, the part of the midpoint it leaves out.
FloatBall same_view_of_owned_arb(double value, double rest, arb_ptr x) {
  FloatBall ball = FloatBall::of_precise(value, std::make_shared<const PreciseMidpoint>(x, value, rest));
  arb_clear(x);
  return ball;
}

}  // namespace

namespace {

// What the midpoint leaves out beside a double view of it, to 53 bits.
double rest_beside(arb_srcptr x, double view) {
  arf_t rest;
  arf_init(rest);
  arf_set_d(rest, view);
  arf_sub(rest, arb_midref(x), rest, 53, ARF_RND_NEAR);
  const double tail = arf_get_d(rest, ARF_RND_NEAR);
  arf_clear(rest);
  return tail;
}

}  // namespace

PreciseMidpoint::PreciseMidpoint(arb_srcptr x) {
  arb_init(v_);
  arb_set(v_, x);
  find_view();
}

PreciseMidpoint::PreciseMidpoint(Take, arb_ptr x) {
  arb_init(v_);
  arb_swap(v_, x);
  find_view();
}

void PreciseMidpoint::find_view() {
  if (!arf_is_finite(arb_midref(v_))) return;
  view_ = arf_get_d(arb_midref(v_), ARF_RND_NEAR);
  if (std::isfinite(view_)) rest_ = rest_beside(v_, view_);
}

PreciseMidpoint::PreciseMidpoint(arb_srcptr x, double view, double rest) : view_(view), rest_(rest) {
  arb_init(v_);
  arb_set(v_, x);
}

PreciseMidpoint::PreciseMidpoint(arb_srcptr x, double view, double rest, std::unique_ptr<const SymExpr> tree)
    : PreciseMidpoint(x, view, rest) {
  tree_ = std::move(tree);
}

PreciseMidpoint::~PreciseMidpoint() {
  arb_clear(v_);
}

FloatBall FloatBall::unsure(double midpoint, double radius) {
  FloatBall ball(midpoint);
  ball.radius_ = radius;
  return ball;
}

FloatBall FloatBall::of_wide(Wide midpoint, double relative) {
  arb_t x;
  arb_init(x);
  arf_set_d(arb_midref(x), midpoint.fraction);
  arf_mul_2exp_si(arb_midref(x), arb_midref(x), static_cast<slong>(midpoint.exponent));
  if (relative > 0) set_relative_radius(x, relative);
  return ball_of_owned_arb(x);
}

FloatBall FloatBall::with_tail(double value, double tail, double radius) {
  if (tail == 0 || !std::isfinite(tail)) return unsure(value, radius);
  arb_t x;
  arb_init(x);
  arf_t rest;
  arf_init(rest);
  arf_set_d(arb_midref(x), value);
  arf_set_d(rest, tail);
  arf_add(arb_midref(x), arb_midref(x), rest, ARF_PREC_EXACT, ARF_RND_DOWN);
  arf_clear(rest);
  mag_set_d(arb_radref(x), radius);
  // `value` stays the double it was computed as, which the tail completes.
  return same_view_of_owned_arb(value, tail, x);
}

FloatBall FloatBall::of_precise(double value, std::shared_ptr<const PreciseMidpoint> precise) {
  FloatBall ball(value);
  ball.radius_ = radius_of_arb(precise->get());
  ball.precise_ = std::move(precise);
  return ball;
}

double FloatBall::radius() const {
  return radius_;
}

bool FloatBall::inexact() const {
  return precise_ ? !mag_is_zero(arb_radref(precise_->get())) : radius_ != 0;
}

uint8_t FloatBall::lost_digits() const {
  if (!inexact()) return 0;
  // A zero midpoint within the least double of its radius shows every digit it writes ("0").
  if (!precise_ && value_ == 0 && radius_ <= DBL_MIN) return 0;
  double relative = 0;
  if (precise_) {
    relative = relative_radius_of_arb(precise_->get());
  } else {
    relative = value_ == 0 ? INFINITY : radius_ / std::fabs(value_);
  }
  const double lost = kAllDigitsLost + std::log10(relative) + 1e-9;
  if (!(lost < kAllDigitsLost)) return kAllDigitsLost;
  return lost <= 0 ? 0 : static_cast<uint8_t>(lost);
}

bool FloatBall::is_wide() const {
  if (!precise_ || arf_is_zero(arb_midref(precise_->get()))) return false;
  return std::isinf(value_) || value_ == 0 || std::fpclassify(value_) == FP_SUBNORMAL;
}

FloatBall::Wide FloatBall::wide() const {
  if (!is_wide()) return {};
  arf_t fraction;
  fmpz_t exponent;
  arf_init(fraction);
  fmpz_init(exponent);
  arf_frexp(fraction, exponent, arb_midref(precise_->get()));
  const Wide wide{arf_get_d(fraction, ARF_RND_NEAR), fmpz_get_si(exponent)};
  arf_clear(fraction);
  fmpz_clear(exponent);
  return wide;
}

double FloatBall::tail() const {
  if (!precise_ || is_wide()) return 0;
  if (value_ == precise_->view() && std::isfinite(value_)) return precise_->rest();
  return rest_beside(precise_->get(), value_);
}

bool FloatBall::identical(const FloatBall& other) const {
  if (std::bit_cast<uint64_t>(value_) != std::bit_cast<uint64_t>(other.value_)) return false;
  if (!precise_ || !other.precise_) return !precise_ && !other.precise_ && radius_ == other.radius_;
  return arb_equal(precise_->get(), other.precise_->get()) != 0;
}

FloatBall FloatBall::negated() const {
  if (!precise_) return unsure(-value_, radius_);
  arb_t x;
  arb_init(x);
  arb_neg(x, precise_->get());
  return same_view_of_owned_arb(-value_, -tail(), x);
}

FloatBall FloatBall::widened(double radius) const {
  if (!(radius > 0)) return *this;
  if (!precise_) return unsure(value_, std::max(radius_, radius));
  arb_t x;
  arb_init(x);
  arb_set(x, precise_->get());
  mag_t m;
  mag_init(m);
  mag_set_d(m, radius);
  mag_max(arb_radref(x), arb_radref(x), m);
  mag_clear(m);
  return same_view_of_owned_arb(value_, tail(), x);
}

FloatBall FloatBall::losing_digits(uint8_t lost) const {
  const double relative = lost == 0 ? kDoubleRounding : std::pow(10.0, lost - int{kAllDigitsLost});
  if (!precise_) {
    // A zero keeps no scale to lose digits against: one that lost any is unsure in all of them.
    const double zero_radius = lost == 0 ? DBL_TRUE_MIN : DBL_MAX;
    const double radius = value_ == 0 ? zero_radius : std::fabs(value_) * relative;
    return unsure(value_, std::max(radius_, radius));
  }
  // A precise midpoint is unsure only past the bits it holds beyond the double's; a ball already
  // unsure bounds its own error.
  if (lost == 0 && inexact()) return *this;
  arb_t x;
  arb_init(x);
  arb_set(x, precise_->get());
  set_relative_radius(x, lost == 0 ? kDoubleRounding * kDoubleRounding : relative);
  return same_view_of_owned_arb(value_, tail(), x);
}

bool same_midpoint(const FloatBall& a, const FloatBall& b) {
  if (a.is_wide() || b.is_wide()) return a.wide() == b.wide();
  return a.value() == b.value();
}

namespace {

// x as a ball; its Arb ball taken from `owned` where that is x and the midpoint needs Arb.
FloatBall ball_of_arb(arb_srcptr x, arb_ptr owned) {
  if (arf_is_nan(arb_midref(x))) return FloatBall(NAN);
  const double midpoint = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  // A midpoint of more bits than a double's is none; the others are told by comparing.
  constexpr slong kDoubleBits = 53;
  const bool fits = std::isfinite(midpoint) && std::fpclassify(midpoint) != FP_SUBNORMAL &&
                    arf_bits(arb_midref(x)) <= kDoubleBits && arf_cmp_d(arb_midref(x), midpoint) == 0;
  if (fits || !arf_is_finite(arb_midref(x))) return FloatBall::unsure(midpoint, radius_of_arb(x));
  std::shared_ptr<const PreciseMidpoint> precise =
      owned ? std::make_shared<const PreciseMidpoint>(PreciseMidpoint::Take{}, owned)
            : std::make_shared<const PreciseMidpoint>(x);
  return FloatBall::of_precise(midpoint, std::move(precise));
}

}  // namespace

FloatBall float_ball_of_arb(arb_srcptr x) {
  return ball_of_arb(x, nullptr);
}

FloatBall float_ball_taking_arb(arb_ptr x) {
  return ball_of_arb(x, x);
}

void arb_of_float_ball(arb_ptr out, const FloatBall& x) {
  if (x.precise()) {
    arb_set(out, x.precise()->get());
    return;
  }
  arb_set_d(out, x.value());
  mag_set_d(arb_radref(out), x.radius());
}

}  // namespace kiv
