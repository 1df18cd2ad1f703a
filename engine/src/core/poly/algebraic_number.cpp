#include "kiv/engine/core/poly/algebraic_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// x = mantissa · 2^exponent, the mantissa rounded to the nearest double.
struct Scaled {
  double mantissa = 0;
  int64_t exponent = 0;
};

constexpr size_t kDirectBits = 960;

// The mantissa is kept between 0.5 and 1, so products of mantissas never overflow.
Scaled scaled_of(const mpz_class& x) {
  const size_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
  const size_t shift = bits > kDirectBits ? bits - kDirectBits : 0;
  mpz_class divisor = 1;
  divisor <<= shift;
  int exponent = 0;
  const double mantissa = std::frexp(bigrat_to_double(mpq_class(x, divisor)), &exponent);
  return {mantissa, static_cast<int64_t>(shift) + exponent};
}

// √(m · 2^k) with an even exponent split off.
Scaled scaled_sqrt(const Scaled& s) {
  double m = s.mantissa;
  int64_t k = s.exponent;
  if (k % 2 != 0) {
    m *= 2;
    k -= 1;
  }
  return {std::sqrt(m), k / 2};
}

Scaled times(const Scaled& x, const Scaled& y) {
  return {x.mantissa * y.mantissa, x.exponent + y.exponent};
}

double at_exponent(const Scaled& s, int64_t exponent) {
  const int64_t shift = std::clamp<int64_t>(s.exponent - exponent, -100000, 100000);
  return std::ldexp(s.mantissa, static_cast<int>(shift));
}

}  // namespace

double algebraic_to_f64(const AlgebraicNumber& n) {
  const Scaled terms[] = {scaled_of(n.a), times(scaled_of(n.b), scaled_sqrt(scaled_of(n.c))),
                          times(scaled_of(n.e), scaled_sqrt(scaled_of(n.f)))};
  const Scaled denominator = scaled_of(n.d);
  // Sum at the largest exponent of the three terms, then divide and restore the scale.
  int64_t top = std::numeric_limits<int64_t>::min();
  for (const Scaled& t : terms) {
    if (t.mantissa != 0) top = std::max(top, t.exponent);
  }
  if (top == std::numeric_limits<int64_t>::min()) top = 0;
  double sum = 0;
  for (const Scaled& t : terms) sum += at_exponent(t, top);
  const double quotient = sum / denominator.mantissa;
  const int64_t exponent = std::clamp<int64_t>(top - denominator.exponent, -100000, 100000);
  return std::ldexp(quotient, static_cast<int>(exponent));
}

namespace {

// coefficient·√radicand with the square part of the radicand moved into the coefficient; a radicand
// of 1 left over moves the coefficient into the rational part.
void normalise_radical(mpz_class& a, mpz_class& coefficient, mpz_class& radicand) {
  if (sgn(coefficient) == 0 || sgn(radicand) <= 0) {
    coefficient = 0;
    radicand = 1;
    return;
  }
  auto [root, rest] = factor_bigint(radicand);
  coefficient *= root;
  radicand = std::move(rest);
  if (radicand == 1) {
    a += coefficient;
    coefficient = 0;
  }
}

void fold_gcd(mpz_class& g, const mpz_class& v) {
  if (sgn(v) == 0) return;
  if (sgn(g) == 0) {
    g = abs(v);
  } else {
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), v.get_mpz_t());
  }
}

}  // namespace

AlgebraicNumber algebraic_new(mpz_class a, mpz_class b, mpz_class c, mpz_class e, mpz_class f, mpz_class d) {
  if (sgn(d) == 0) d = 1;
  if (sgn(d) < 0) {
    d = -d;
    a = -a;
    b = -b;
    e = -e;
  }
  normalise_radical(a, b, c);
  normalise_radical(a, e, f);
  if (sgn(b) != 0 && sgn(e) != 0 && c == f) {
    b += e;
    e = 0;
    f = 1;
    if (sgn(b) == 0) c = 1;
  }
  if (sgn(b) != 0 && sgn(e) != 0 && c < f) {
    std::swap(b, e);
    std::swap(c, f);
  }
  if (sgn(b) == 0 && sgn(e) != 0) {
    b = std::move(e);
    c = std::move(f);
    e = 0;
    f = 1;
  }
  mpz_class g = abs(a);
  fold_gcd(g, b);
  fold_gcd(g, e);
  if (sgn(g) == 0) {
    g = d;
  } else {
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), d.get_mpz_t());
  }
  if (g > 1) {
    mpz_divexact(a.get_mpz_t(), a.get_mpz_t(), g.get_mpz_t());
    mpz_divexact(b.get_mpz_t(), b.get_mpz_t(), g.get_mpz_t());
    mpz_divexact(e.get_mpz_t(), e.get_mpz_t(), g.get_mpz_t());
    mpz_divexact(d.get_mpz_t(), d.get_mpz_t(), g.get_mpz_t());
  }
  return AlgebraicNumber{std::move(a), std::move(b), std::move(c), std::move(d), std::move(e), std::move(f)};
}

AlgebraicNumber algebraic_rational(const mpq_class& q) {
  return algebraic_new(q.get_num(), 0, 1, 0, 1, q.get_den());
}

AlgebraicNumber algebraic_abs(const AlgebraicNumber& n) {
  AlgebraicNumber r = n;
  if (algebraic_to_f64(n) < 0) {
    r.a = -r.a;
    r.b = -r.b;
    r.e = -r.e;
  }
  return r;
}

}  // namespace kiv
