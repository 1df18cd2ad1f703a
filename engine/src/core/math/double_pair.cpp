#include "kiv/engine/core/math/double_pair.h"

#include <arf.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

// Past 2^-1000 in magnitude a double's rounding nears the subnormals.
constexpr long kLeastPairExponent = -1000;

void set_pair(arf_ptr out, DoublePair x) {
  ArfValue low;
  arf_set_d(out, x.high);
  arf_set_d(low.get(), x.low);
  arf_add(out, out, low.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
}

// Nonzero and too small to round as a normal double.
bool near_subnormal(arf_srcptr x) {
  return !arf_is_zero(x) && arf_cmpabs_2exp_si(x, kLeastPairExponent) < 0;
}

// Beyond 2^±900 a double's rest nears the subnormals.
constexpr int kMostRestExponent = 900;

bool within_shown_exponents(double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  return std::isfinite(magnitude) && exponent > -kMostRestExponent && exponent < kMostRestExponent;
}

// The digits of a shortest text ("107.05", "1.5e-07", "1e+22", "261218938994666050000") as a whole
// number and the power of ten of its last digit, trailing zeros taken into the power; false for
// another text or more digits than a whole number of 64 bits holds.
bool read_shortest_digits(const std::string& text, uint64_t& whole, long& last) {
  constexpr int kMostDigits = 19;
  whole = 0;
  int digits = 0;
  long zeros = 0;  // zeros after the last other digit, not yet in `whole`
  long fraction_digits = 0;
  bool point = false;
  bool any = false;
  size_t at = 0;
  for (; at < text.size() && text[at] != 'e'; ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    any = true;
    if (point) ++fraction_digits;
    if (c == '0') {
      if (whole != 0) ++zeros;
      continue;
    }
    digits += static_cast<int>(zeros) + 1;
    if (digits > kMostDigits) return false;
    for (; zeros > 0; --zeros) whole *= 10;
    whole = whole * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!any) return false;
  long exponent = 0;
  if (at < text.size()) {
    const char* first = text.data() + at + 1;
    const char* end = text.data() + text.size();
    if (first != end && *first == '+') ++first;
    const auto [stop, error] = std::from_chars(first, end, exponent);
    if (error != std::errc() || stop != end) return false;
  }
  last = exponent + zeros - fraction_digits;
  return true;
}

}  // namespace

std::optional<DoublePair> exact_pair_step(PairStep op, DoublePair a, DoublePair b) {
  ArfValue x, y;
  set_pair(x.get(), a);
  set_pair(y.get(), b);
  if (!arf_is_finite(x.get()) || !arf_is_finite(y.get())) return std::nullopt;
  switch (op) {
    case PairStep::Add: arf_add(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
    case PairStep::Sub: arf_sub(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
    case PairStep::Mul: arf_mul(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
  }
  if (near_subnormal(x.get())) return std::nullopt;
  DoublePair r;
  r.high = arf_get_d(x.get(), ARF_RND_NEAR);
  arf_set_d(y.get(), r.high);
  if (!arf_is_finite(y.get())) return r;
  arf_sub(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
  if (near_subnormal(x.get())) return std::nullopt;
  r.low = arf_get_d(x.get(), ARF_RND_NEAR);
  return r;
}

std::optional<double> shown_decimal_rest(double magnitude) {
  if (!(magnitude > 0) || !within_shown_exponents(magnitude)) return std::nullopt;
  uint64_t whole = 0;
  long last = 0;
  if (!read_shortest_digits(shortest_double_text(magnitude), whole, last)) return std::nullopt;
  FmpzValue digits, power;
  fmpz_set_ui(digits.get(), whole);
  fmpz_set_ui(power.get(), 10);
  fmpz_pow_ui(power.get(), power.get(), static_cast<ulong>(last < 0 ? -last : last));
  ArfValue x, shown;
  arf_set_d(x.get(), magnitude);
  if (last >= 0) {
    // A whole decimal: its rest is exact in binary.
    fmpz_mul(digits.get(), digits.get(), power.get());
    arf_set_fmpz(shown.get(), digits.get());
    arf_sub(x.get(), shown.get(), x.get(), 53, ARF_RND_NEAR);
    return arf_get_d(x.get(), ARF_RND_NEAR);
  }
  // (digits - x·10^k) / 10^k, the numerator exact, the quotient rounded once.
  arf_mul_fmpz(x.get(), x.get(), power.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
  arf_set_fmpz(shown.get(), digits.get());
  arf_sub(x.get(), shown.get(), x.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
  arf_set_fmpz(shown.get(), power.get());
  arf_div(x.get(), x.get(), shown.get(), 53, ARF_RND_NEAR);
  return arf_get_d(x.get(), ARF_RND_NEAR);
}

}  // namespace kiv
