#pragma once

#include <cmath>
#include <cstdint>

#include "kiv/engine/model/eval_error.h"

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
  // How well the parts are known, as a float keeps it (Value::Number's tail, inexact and
  // lost_digits): (exp(36.428) + 2i) - 6614231431412456 is 0.654… + 2i, not an exact 2i.
  double re_tail = 0;
  double im_tail = 0;
  bool inexact = false;
  uint8_t lost_digits = 0;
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
