#include "kiv/engine/core/math/short_decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kiv {
namespace {

__extension__ using Whole128 = __int128;

constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A result surely has at most this many digits where the digit counts of its operands say so.
constexpr int kSureDigits = 15;

double ten_to(int n) {
  return kTens[static_cast<size_t>(n)];
}

// n · 10^k as a 128-bit whole number; none where it would not fit.
std::optional<Whole128> scaled_whole(Whole128 n, int k) {
  for (int i = 0; i < k; ++i) {
    if (__builtin_mul_overflow(n, 10, &n)) return std::nullopt;
  }
  return n;
}

}  // namespace

std::optional<DecimalReach> decimal_reach(double x) {
  // A double is n / 10^k, read back exactly (both doubles, one correctly rounded division), where its
  // shortest text has at most k places, and no fewer whole digits than the number has.
  constexpr double kWholeDoublesEnd = 0x1p53;
  const double size = std::fabs(x);
  if (!(size < ten_to(kSureDigits))) return std::nullopt;
  DecimalReach reach;
  while (reach.whole_digits < kSureDigits && size >= ten_to(reach.whole_digits)) ++reach.whole_digits;
  for (int places = 0; places <= kSureDigits; ++places) {
    const double n = std::nearbyint(x * ten_to(places));
    if (std::fabs(n) >= kWholeDoublesEnd) break;
    if (n / ten_to(places) == x) {
      reach.digits = n;
      reach.places = places;
      return reach;
    }
  }
  return std::nullopt;
}

std::optional<double> short_sum(double a, double b, bool add) {
  const std::optional<DecimalReach> x = decimal_reach(a);
  if (!x) return std::nullopt;
  const std::optional<DecimalReach> y = decimal_reach(b);
  if (!y) return std::nullopt;
  // A sum has the most places of both and one whole digit more than the larger.
  const int places = std::max(x->places, y->places);
  if (std::max(x->whole_digits, y->whole_digits) + 1 + places > kSureDigits) return std::nullopt;
  const double m = x->digits * ten_to(places - x->places);
  const double n = y->digits * ten_to(places - y->places);
  return (add ? m + n : m - n) / ten_to(places);
}

std::optional<double> short_product(double a, double b) {
  const std::optional<DecimalReach> x = decimal_reach(a);
  if (!x) return std::nullopt;
  const std::optional<DecimalReach> y = decimal_reach(b);
  if (!y) return std::nullopt;
  // A product has the places and the whole digits of both.
  const int places = x->places + y->places;
  if (x->whole_digits + y->whole_digits + places > kSureDigits) return std::nullopt;
  return x->digits * y->digits / ten_to(places);
}

bool decimal_ratio_holds(double amount, double from, double to, double converted) {
  const std::optional<DecimalReach> a = decimal_reach(amount);
  const std::optional<DecimalReach> f = decimal_reach(from);
  const std::optional<DecimalReach> t = decimal_reach(to);
  const std::optional<DecimalReach> c = decimal_reach(converted);
  if (!a || !f || !t || !c) return false;
  // c / 10^pc = (a / 10^pa) · (f / 10^pf) / (t / 10^pt), crossed over: each product of two digit
  // runs below 2^53 fits 106 bits, and the powers of ten are checked.
  const auto whole = [](const DecimalReach& r) { return static_cast<Whole128>(static_cast<int64_t>(r.digits)); };
  const std::optional<Whole128> left = scaled_whole(whole(*c) * whole(*t), a->places + f->places);
  const std::optional<Whole128> right = scaled_whole(whole(*a) * whole(*f), t->places + c->places);
  return left && right && *left == *right;
}

}  // namespace kiv
