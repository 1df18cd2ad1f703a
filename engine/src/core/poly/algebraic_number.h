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

  bool operator==(const AlgebraicNumber&) const = default;
};

// The normal form of (a + b·√c + e·√f) / d (arguments in the order a, b, c, e, f, d): a positive
// denominator, radicands stripped of the square factors factor_bigint finds, a radicand of 1 folded
// into the rational part, equal radicands merged, the larger radicand first, a lone radical first,
// and no common factor left between the denominator and the coefficients. A zero denominator counts
// as 1; a radical with a radicand of 0 or below is dropped.
AlgebraicNumber algebraic_new(mpz_class a, mpz_class b, mpz_class c, mpz_class e, mpz_class f, mpz_class d);

// A rational number p/q in normal form.
AlgebraicNumber algebraic_rational(const mpq_class& q);

// |n|: a copy, with a, b and e negated when the value is below zero.
AlgebraicNumber algebraic_abs(const AlgebraicNumber& n);

// The value as a double. Each integer enters through its leading bits and a power of two, so that
// integers beyond the range of a double do not overflow on the way when the value itself fits.
double algebraic_to_f64(const AlgebraicNumber& n);

// Whether the number is zero: no rational part and no radical.
inline bool algebraic_is_zero(const AlgebraicNumber& n) {
  return sgn(n.a) == 0 && sgn(n.b) == 0 && sgn(n.e) == 0;
}

}  // namespace kiv
