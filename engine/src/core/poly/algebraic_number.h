#pragma once

#include <gmpxx.h>

namespace kiv {

// The exact real number (a + b·√c + e·√f) / d. An absent radical has coefficient 0 and radicand 1;
// zero is a = b = e = 0 with c = d = f = 1.
struct AlgebraicNumber {
  mpz_class a = 0;
  mpz_class b = 0;
  mpz_class c = 1;
  mpz_class d = 1;
  mpz_class e = 0;
  mpz_class f = 1;
};

// The value as a double. Each integer enters through its leading bits and a power of two, so that
// integers beyond the range of a double do not overflow on the way when the value itself fits.
double algebraic_to_f64(const AlgebraicNumber& n);

// Whether the number is zero: no rational part and no radical.
inline bool algebraic_is_zero(const AlgebraicNumber& n) {
  return sgn(n.a) == 0 && sgn(n.b) == 0 && sgn(n.e) == 0;
}

}  // namespace kiv
