#pragma once

#include <cstdint>
#include <memory>

namespace kiv {

// The form of a midpoint that needs more than a double: more bits, or an exponent past a double's
// range. Held by Arb; only the sources that compute with Arb see inside it (float_ball_arb.h).
class PreciseMidpoint;

// Every float the engine computes: a ball, a midpoint and a radius bounding how far the number it
// stands for may lie from it. A radius of 0 is a number known exactly (a typed decimal, a whole
// double); any other is unsure and shown with "≈" and only the digits the ball guarantees.
// The midpoint is a double where one holds it; else it is a shared, never-changed Arb ball
// (exp(36.428) is 6614231431412456.654…, exp(-1000) is past a double's range), and value() is its
// nearest double (±infinity, a subnormal or ±0 past the range), the view for code that reads doubles.
// The radius and the precise midpoint are private: a step makes a new ball, so none is dropped.
class FloatBall {
 public:
  // A midpoint at a double's 53 bits with no bound on its binary exponent, as MPFR holds one:
  // fraction · 2^exponent with 0.5 ≤ |fraction| < 1; fraction 0 for a midpoint within the range.
  struct Wide {
    double fraction = 0;
    int64_t exponent = 0;
    bool operator==(const Wide&) const = default;
  };
  // The 15 significant digits a double holds, all of them unsure.
  static constexpr uint8_t kAllDigitsLost = 15;

  FloatBall() = default;
  // An exact double.
  FloatBall(double exact) : value_(exact) {}  // NOLINT(google-explicit-constructor): every double is one
  // A ball is replaced by another ball, said so: a bare double written over an unsure one would
  // silently claim it exact.
  FloatBall& operator=(double) = delete;

  // A double midpoint with a radius (0 for an exact one).
  static FloatBall unsure(double midpoint, double radius);
  // A midpoint past a double's range, exact or within `relative` of itself.
  static FloatBall of_wide(Wide midpoint, double relative = 0);
  // The midpoint value + tail, held to all the bits of both, within `radius`.
  static FloatBall with_tail(double value, double tail, double radius);
  // A ball held by Arb, as made by float_ball_arb.h.
  static FloatBall of_precise(double value, std::shared_ptr<const PreciseMidpoint> precise);

  // The midpoint's nearest double: a view only, as a ball is changed whole, by making a new one.
  double value() const { return value_; }

  // An upper bound of the radius as a double (infinite where it passes a double's range; a radius
  // below a double's range reads as the smallest positive double, never 0).
  double radius() const;
  // Whether the ball is wider than a point: the number may differ from its midpoint.
  bool inexact() const;
  // How many of the 15 significant digits a double holds the radius leaves unsure: 0 for a radius
  // within a double's rounding, kAllDigitsLost for one as large as the midpoint.
  uint8_t lost_digits() const;
  // Whether the midpoint lies past a double's exponent range (above about 10^308, or under 10^-308
  // and not zero).
  bool is_wide() const;
  // The midpoint at 53 bits with its exponent; fraction 0 where it is not wide.
  Wide wide() const;
  // The part of a midpoint within the range that its double leaves out; 0 where none is held.
  double tail() const;
  // The Arb form; null for a ball whose midpoint is value() and radius radius().
  const PreciseMidpoint* precise() const { return precise_.get(); }

  // The same midpoint, to the bit, and the same radius.
  bool identical(const FloatBall& other) const;

  // -x.
  FloatBall negated() const;
  // The same ball, at least `radius` wide.
  FloatBall widened(double radius) const;
  // The same ball, unsure, with at least `lost` of its 15 digits unsure (none: only a double's
  // rounding).
  FloatBall losing_digits(uint8_t lost) const;

 private:
  double value_ = 0;
  double radius_ = 0;
  std::shared_ptr<const PreciseMidpoint> precise_;
};

// Equal midpoints, compared as numbers whatever their form (a wide one by its 53 bits); the radius
// does not count, as numbers are equal by value alone.
bool same_midpoint(const FloatBall& a, const FloatBall& b);

}  // namespace kiv
