#include "kiv/engine/core/math/short_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace kiv {
namespace {

__extension__ using DecimalWhole128 = unsigned __int128;

// Every power of ten a double holds exactly.
constexpr std::array<double, 23> kExactTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactTenPower = 22;

// A result surely has at most this many digits where the digit counts of its operands say so.
constexpr int kShortDecimalDigits = 15;

double exact_ten_to(int n) {
  return kExactTens[static_cast<size_t>(n)];
}

// n · m, none where it passes 128 bits.
std::optional<DecimalWhole128> product_within_128(DecimalWhole128 n, DecimalWhole128 m) {
  DecimalWhole128 r = 0;
  if (__builtin_mul_overflow(n, m, &r)) return std::nullopt;
  return r;
}

DecimalWhole128 whole_power_of(DecimalWhole128 base, int n) {
  DecimalWhole128 r = 1;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}

}  // namespace

std::optional<DecimalReach> decimal_reach(double x) {
  // A double is n / 10^k, read back exactly (both doubles, one correctly rounded division), where its
  // shortest text has at most k places, and no fewer whole digits than the number has.
  constexpr double kWholeDoublesEnd = 0x1p53;
  const double size = std::fabs(x);
  if (!(size < exact_ten_to(kShortDecimalDigits))) return std::nullopt;
  DecimalReach reach;
  while (reach.whole_digits < kShortDecimalDigits && size >= exact_ten_to(reach.whole_digits))
    ++reach.whole_digits;
  for (int places = 0; places <= kShortDecimalDigits; ++places) {
    const double n = std::nearbyint(x * exact_ten_to(places));
    if (std::fabs(n) >= kWholeDoublesEnd) break;
    if (n / exact_ten_to(places) == x) {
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
  if (std::max(x->whole_digits, y->whole_digits) + 1 + places > kShortDecimalDigits) return std::nullopt;
  const double m = x->digits * exact_ten_to(places - x->places);
  const double n = y->digits * exact_ten_to(places - y->places);
  return (add ? m + n : m - n) / exact_ten_to(places);
}

std::optional<double> short_product(double a, double b) {
  const std::optional<DecimalReach> x = decimal_reach(a);
  if (!x) return std::nullopt;
  const std::optional<DecimalReach> y = decimal_reach(b);
  if (!y) return std::nullopt;
  // A product has the places and the whole digits of both.
  const int places = x->places + y->places;
  if (x->whole_digits + y->whole_digits + places > kShortDecimalDigits) return std::nullopt;
  return x->digits * y->digits / exact_ten_to(places);
}

std::optional<double> short_conversion(double amount, double from, double to) {
  const std::optional<DecimalReach> a = decimal_reach(amount);
  const std::optional<DecimalReach> f = decimal_reach(from);
  const std::optional<DecimalReach> t = decimal_reach(to);
  if (!a || !f || !t || !(f->digits > 0) || !(t->digits > 0)) return std::nullopt;
  // amount · from / to = n / d · 10^(tp − ap − fp), n and d whole, the fraction made lowest.
  const auto whole = [](double digits) { return static_cast<uint64_t>(std::fabs(digits)); };
  DecimalWhole128 n = static_cast<DecimalWhole128>(whole(a->digits)) * whole(f->digits);
  uint64_t d = whole(t->digits);
  const uint64_t common = std::gcd(d, static_cast<uint64_t>(n % d));
  n /= common;
  d /= common;
  // It ends in decimal where d is made of twos and fives: n / d is then n · 2^(k−twos) · 5^(k−fives)
  // / 10^k.
  const int twos = std::countr_zero(d);
  d >>= twos;
  int fives = 0;
  for (; d % 5 == 0; d /= 5) ++fives;
  if (d != 1) return std::nullopt;
  const int k = std::max(twos, fives);
  if (k > kMostExactTenPower) return std::nullopt;
  std::optional<DecimalWhole128> digits =
      product_within_128(n, whole_power_of(2, k - twos) * whole_power_of(5, k - fives));
  int places = k + a->places + f->places - t->places;
  if (digits && places < 0) digits = product_within_128(*digits, whole_power_of(10, -places));
  places = std::max(places, 0);
  if (!digits) return std::nullopt;
  for (; places > 0 && *digits % 10 == 0; --places) *digits /= 10;
  if (*digits >= static_cast<DecimalWhole128>(1e15) || places > kMostExactTenPower) return std::nullopt;
  const double r = static_cast<double>(static_cast<uint64_t>(*digits)) / exact_ten_to(places);
  return a->digits < 0 ? -r : r;
}

}  // namespace kiv
