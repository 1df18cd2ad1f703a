#include "kiv/engine/core/poly/algebraic_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The bits at which the terms of (a + b·√c + e·√f) / d are summed. A sum that is not zero is
// bounded below through the product of its conjugates, a whole number of at most four times the
// terms' bits: with that many bits and more, no digit of a double is lost to the cancellation of
// near-equal terms (50000000 - √2499999999999999 is 1.0000e-8, no 7.4506e-9).
constexpr size_t kMostSummingBits = size_t{1} << 20;

mp_bitcnt_t summing_bits(const AlgebraicNumber& n) {
  size_t bits = 0;
  for (const mpz_class* x : {&n.a, &n.b, &n.c, &n.e, &n.f}) bits += mpz_sizeinbase(x->get_mpz_t(), 2);
  return static_cast<mp_bitcnt_t>(std::min<size_t>(128 + 4 * bits, kMostSummingBits));
}

}  // namespace

double algebraic_to_f64(const AlgebraicNumber& n) {
  // The root of a negative radicand and a zero denominator have no real value.
  if (sgn(n.c) < 0 || sgn(n.f) < 0 || sgn(n.d) == 0) return std::numeric_limits<double>::quiet_NaN();
  const mp_bitcnt_t bits = summing_bits(n);
  mpf_class sum(n.a, bits), root(0, bits), term(0, bits);
  mpf_sqrt(root.get_mpf_t(), mpf_class(n.c, bits).get_mpf_t());
  term = root * n.b;
  sum += term;
  mpf_sqrt(root.get_mpf_t(), mpf_class(n.f, bits).get_mpf_t());
  term = root * n.e;
  sum += term;
  sum /= mpf_class(n.d, bits);
  if (sgn(sum) == 0) return 0;
  long exponent = 0;
  const double mantissa = mpf_get_d_2exp(&exponent, sum.get_mpf_t());
  return std::ldexp(mantissa, static_cast<int>(std::clamp<long>(exponent, -100000, 100000)));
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
