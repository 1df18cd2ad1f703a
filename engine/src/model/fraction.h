#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/float_ball.h"

namespace kiv {

// A small exact fraction. Invariants kept by every routine here: positive denominator, the sign on
// the numerator, lowest terms, zero is 0/1. A component of -2^63, given or reached, has no 64-bit
// magnitude to reduce by and is reported as an overflow.
struct Fraction {
  int64_t numerator = 0;
  int64_t denominator = 1;
  bool operator==(const Fraction&) const = default;
};

// A plain complex number; its guarded arithmetic lives with the built-in functions.
struct Complex {
  double re = 0;
  double im = 0;
  // The parts as balls, where one is unsure or keeps more than its double: (exp(36.428) + 2i) -
  // 6614231431412456 is 0.654… + 2i, not an exact 2i. Null for parts that are their exact doubles.
  // Shared, never changed; read and made through parts() and of_parts().
  std::shared_ptr<const std::array<FloatBall, 2>> balls = nullptr;
  // The real and imaginary parts as balls.
  std::array<FloatBall, 2> parts() const {
    if (balls) return *balls;
    return {FloatBall(re), FloatBall(im)};
  }
  static Complex of_parts(const FloatBall& re, const FloatBall& im) {
    Complex z{re.value(), im.value()};
    if (re.inexact() || im.inexact() || re.precise() || im.precise())
      z.balls = std::make_shared<const std::array<FloatBall, 2>>(std::array<FloatBall, 2>{re, im});
    return z;
  }
  bool inexact() const { return balls && ((*balls)[0].inexact() || (*balls)[1].inexact()); }
  // Both parts unsure, with at least `lost` of their digits lost.
  Complex losing_digits(uint8_t lost) const {
    const std::array<FloatBall, 2> p = parts();
    return of_parts(p[0].losing_digits(lost), p[1].losing_digits(lost));
  }
  // The most digits either part lost.
  uint8_t lost_digits() const {
    return balls ? std::max((*balls)[0].lost_digits(), (*balls)[1].lost_digits()) : 0;
  }
  // Equal parts, as numbers are equal by value alone.
  bool operator==(const Complex& other) const { return re == other.re && im == other.im; }
};

// |z|, without overflow in between.
inline double modulus(Complex z) {
  return std::hypot(z.re, z.im);
}

Result<Fraction> fraction_new(int64_t numerator, int64_t denominator);
Result<Fraction> fraction_add(Fraction a, Fraction b);
Result<Fraction> fraction_sub(Fraction a, Fraction b);
Result<Fraction> fraction_mul(Fraction a, Fraction b);
Result<Fraction> fraction_div(Fraction a, Fraction b);

// The best fraction with a denominator of at most `max_denominator`, by continued fractions.
Result<Fraction> float_to_fraction(double x, int64_t max_denominator);

}  // namespace kiv
