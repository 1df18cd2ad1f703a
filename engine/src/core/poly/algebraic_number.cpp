#include "kiv/engine/core/poly/algebraic_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace kiv
