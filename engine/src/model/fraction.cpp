#include "kiv/engine/model/fraction.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace kiv {
namespace {

constexpr int64_t kMinI64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxI64 = std::numeric_limits<int64_t>::max();

// Products, sums and differences that leave the 64-bit range are reported, never wrapped.
std::optional<int64_t> checked_mul(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
  return out;
}

std::optional<int64_t> checked_add(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
  return out;
}

std::optional<int64_t> checked_sub(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) return std::nullopt;
  return out;
}

uint64_t gcd_of_magnitudes(uint64_t a, uint64_t b) {
  while (b != 0) {
    const uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// -2^63 has no 64-bit magnitude, so a reduction by magnitudes cannot keep the invariants there:
// such a component is an overflow, whether given or reached by a product.
Result<Fraction> reduce(int64_t n, int64_t d) {
  if (d == 0) return EvalError::DivisionByZero{};
  if (n == kMinI64 || d == kMinI64) return EvalError::Overflow{};
  if (n == 0) return Fraction{0, 1};
  const int64_t g = static_cast<int64_t>(
      gcd_of_magnitudes(static_cast<uint64_t>(std::abs(n)), static_cast<uint64_t>(std::abs(d))));
  const int64_t numerator = d < 0 ? -n : n;
  return Fraction{numerator / g, std::abs(d) / g};
}

// a/b ± c/d over the full common denominator b·d.
Result<Fraction> add_or_sub(Fraction a, Fraction b, bool subtract) {
  const auto x = checked_mul(a.numerator, b.denominator);
  const auto y = checked_mul(a.denominator, b.numerator);
  if (!x || !y) return EvalError::Overflow{};
  const auto s = subtract ? checked_sub(*x, *y) : checked_add(*x, *y);
  const auto q = checked_mul(a.denominator, b.denominator);
  if (!s || !q) return EvalError::Overflow{};
  return reduce(*s, *q);
}

// Rounds y to the nearest integer (halves away from zero), saturating at the largest i64.
int64_t saturating_round(double y) {
  const double r = std::round(y);
  if (r >= 9223372036854775808.0) return kMaxI64;
  return static_cast<int64_t>(r);
}

int64_t saturating_floor(double b) {
  const double f = std::floor(b);
  if (f >= 9223372036854775808.0) return kMaxI64;
  return static_cast<int64_t>(f);
}

struct Convergent {
  int64_t p;
  int64_t q;
};

constexpr int kMaxContinuedFractionTerms = 64;
constexpr double kWholeTolerance = 1e-12;
constexpr double kTermTolerance = 1e-10;

// The convergent of y (y ≥ 0) that the expansion stops at, or none when the first convergent's
// denominator already exceeds the maximum.
Result<std::optional<Convergent>> last_convergent(double y, int64_t max_denominator) {
  Convergent previous{1, 0};
  Convergent before{0, 1};
  double b = y;
  Convergent next{0, 1};
  for (int term = 0; term < kMaxContinuedFractionTerms; ++term) {
    const int64_t a = saturating_floor(b);
    const auto ap = checked_mul(a, previous.p);
    const auto aq = checked_mul(a, previous.q);
    if (!ap || !aq) return EvalError::Overflow{};
    const auto p = checked_add(*ap, before.p);
    const auto q = checked_add(*aq, before.q);
    if (!p || !q) return EvalError::Overflow{};
    next = {*p, *q};
    if (next.q > max_denominator) {
      if (previous.q == 0) return std::optional<Convergent>{};
      return std::optional<Convergent>{previous};
    }
    const double fraction_part = b - std::floor(b);
    if (fraction_part < kTermTolerance) return std::optional<Convergent>{next};
    b = 1 / fraction_part;
    before = previous;
    previous = next;
  }
  return std::optional<Convergent>{next};
}

}  // namespace

Result<Fraction> fraction_new(int64_t numerator, int64_t denominator) {
  return reduce(numerator, denominator);
}

Result<Fraction> fraction_add(Fraction a, Fraction b) {
  return add_or_sub(a, b, false);
}

Result<Fraction> fraction_sub(Fraction a, Fraction b) {
  return add_or_sub(a, b, true);
}

Result<Fraction> fraction_mul(Fraction a, Fraction b) {
  const auto s = checked_mul(a.numerator, b.numerator);
  const auto q = checked_mul(a.denominator, b.denominator);
  if (!s || !q) return EvalError::Overflow{};
  return reduce(*s, *q);
}

Result<Fraction> fraction_div(Fraction a, Fraction b) {
  if (b.numerator == 0) return EvalError::DivisionByZero{};
  const auto s = checked_mul(a.numerator, b.denominator);
  const auto q = checked_mul(a.denominator, b.numerator);
  if (!s || !q) return EvalError::Overflow{};
  return reduce(*s, *q);  // moves the sign of q onto the numerator
}

Result<Fraction> float_to_fraction(double x, int64_t max_denominator) {
  if (!std::isfinite(x)) return EvalError::message("Cannot convert non-finite float to fraction");
  const int64_t sign = x < 0 ? -1 : 1;  // -0.0 counts as positive
  const double y = std::fabs(x);
  const int64_t rounded = saturating_round(y);
  if (std::fabs(y - std::round(y)) < kWholeTolerance) return Fraction{sign * rounded, 1};

  KIV_TRY(auto convergent, last_convergent(y, max_denominator));
  if (!convergent) return Fraction{sign * rounded, 1};
  return reduce(sign * convergent->p, convergent->q);
}

}  // namespace kiv
