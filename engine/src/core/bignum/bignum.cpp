#include "kiv/engine/core/bignum/bignum.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "kiv/engine/core/bignum/decimal_digits.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

struct RadixForm {
  int base;
  std::string_view prefix;
};

RadixForm radix_form(IntegerForm form) {
  switch (form) {
    case IntegerForm::Hex: return {16, "0x"};
    case IntegerForm::Binary: return {2, "0b"};
    default: return {8, "0o"};
  }
}

void to_upper_ascii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Digits of a non-negative integer in base 2, 8 or 16, hexadecimal in upper case.
std::string magnitude_digits(const mpz_class& magnitude, int base) {
  std::string digits = magnitude.get_str(base);
  to_upper_ascii(digits);
  return digits;
}

std::string pattern_digits(uint64_t pattern, int base) {
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), pattern, base);
  (void)ec;  // 64 characters hold any 64-bit value in base 2
  std::string digits(buffer.data(), end);
  to_upper_ascii(digits);
  return digits;
}

// The low `width` bits of n's 64-bit two's-complement pattern; widths other than 8, 16 and 32 keep
// all 64.
uint64_t twos_complement_pattern(int64_t n, uint8_t width) {
  const uint64_t pattern = static_cast<uint64_t>(n);
  switch (width) {
    case 8: return pattern & 0xFFu;
    case 16: return pattern & 0xFFFFu;
    case 32: return pattern & 0xFFFFFFFFu;
    default: return pattern;
  }
}

std::string format_bigint_based(const mpz_class& n, IntegerForm form, uint8_t width) {
  const RadixForm radix = radix_form(form);
  std::string out;
  if (sgn(n) >= 0) return out.append(radix.prefix).append(magnitude_digits(n, radix.base));
  if (auto small = bigint_to_i64(n)) {
    return out.append(radix.prefix)
        .append(pattern_digits(twos_complement_pattern(*small, width), radix.base));
  }
  // Below the 64-bit range there is no pattern to show: sign and magnitude instead.
  return out.append("-").append(radix.prefix).append(magnitude_digits(abs(n), radix.base));
}

// Divides n by p as often as p divides it. GMP divides by growing powers of p, so a factor of
// p^100000 goes in a few dozen divisions, not a hundred thousand.
void remove_factor(mpz_class& n, unsigned long p) {
  const mpz_class factor(p);
  mpz_remove(n.get_mpz_t(), n.get_mpz_t(), factor.get_mpz_t());
}

constexpr size_t kMinDecimalDigits = 1;
constexpr size_t kMaxDecimalDigits = 50;

// The first 100 primes: square factors of these are searched before the last square-root test.
constexpr std::array<unsigned long, 100> kSmallPrimes = {
    2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,  71,
    73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173,
    179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281,
    283, 293, 307, 311, 313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409,
    419, 421, 431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503, 509, 521, 523, 541,
};

// The whole square root of n, rounded down.
uint64_t whole_sqrt(uint64_t n) {
  auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  while (root > 0 && (root > n / root)) --root;  // root² > n: the double read high
  while ((root + 1) <= n / (root + 1)) ++root;
  return root;
}

// factor_positive in machine words: the same split of a word-sized n, which is most radicands.
std::pair<uint64_t, uint64_t> factor_word(uint64_t n) {
  uint64_t root = whole_sqrt(n);
  if (root * root == n) return {root, 1};
  root = 1;
  for (unsigned long p : kSmallPrimes) {
    const uint64_t square = uint64_t{p} * p;
    if (n < square) break;
    while (n % square == 0) {
      n /= square;
      root *= p;
    }
  }
  const uint64_t rest_root = whole_sqrt(n);
  if (rest_root * rest_root == n) return {root * rest_root, 1};
  return {root, n};
}

// The square split of a positive n.
std::pair<mpz_class, mpz_class> factor_positive(mpz_class n) {
  if (mpz_fits_ulong_p(n.get_mpz_t())) {
    const auto [root, rest] = factor_word(n.get_ui());
    return {mpz_class(static_cast<unsigned long>(root)), mpz_class(static_cast<unsigned long>(rest))};
  }
  mpz_class root = sqrt(n);
  if (root * root == n) return {root, 1};
  root = 1;
  for (unsigned long p : kSmallPrimes) {
    const unsigned long square = p * p;
    if (n < square) break;
    while (mpz_divisible_ui_p(n.get_mpz_t(), square)) {
      mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), square);
      root *= p;
    }
  }
  mpz_class rest_root = sqrt(n);
  if (rest_root * rest_root == n) return {root * rest_root, 1};
  return {root, n};
}

}  // namespace

// Groups a run of digits by threes from the right with `separator` between the groups.
std::string group_digits(const std::string& digits, std::string_view separator) {
  if (separator.empty() || digits.size() <= 3) return digits;
  std::string out;
  const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    out.append(separator);
    out.append(digits, i, 3);
  }
  return out;
}

std::string format_bigint_radix(const mpz_class& n, IntegerForm form, uint8_t width) {
  switch (form) {
    case IntegerForm::Hex:
    case IntegerForm::Binary:
    case IntegerForm::Octal: return format_bigint_based(n, form, width);
    case IntegerForm::Scientific: return format_bigint_scientific(n);
    case IntegerForm::Decimal:
    case IntegerForm::UnsignedDecimal: break;  // the value display writes the unsigned form itself
  }
  return bigint_decimal_text(n);
}

std::string format_bigint_scientific(const mpz_class& n) {
  if (sgn(n) == 0) return "0.0000e0";
  const std::string digits = decimal_digits_checked(abs(n));
  std::string out = sgn(n) < 0 ? "-" : "";
  out += digits[0];
  out += '.';
  for (size_t i = 1; i <= 4; ++i) out += i < digits.size() ? digits[i] : '0';
  out += 'e';
  out += std::to_string(digits.size() - 1);
  return out;
}

std::string bigint_decimal_text(const mpz_class& n) {
  if (!n.fits_slong_p()) return decimal_digits_checked(n);
  char buffer[24];
  auto [end, ec] = std::to_chars(std::begin(buffer), std::end(buffer), n.get_si());
  (void)ec;  // 24 bytes hold every 64-bit value
  return std::string(buffer, end);
}

std::string format_big_decimal(const mpz_class& n, std::string_view separator) {
  const bool negative = sgn(n) < 0;
  std::string digits = bigint_decimal_text(n);
  if (negative) digits.erase(0, 1);
  std::string grouped = group_digits(digits, separator);
  return negative ? "-" + grouped : grouped;
}

bool has_terminating_decimal(const mpz_class& d) {
  if (sgn(d) == 0) return false;
  mpz_class rest = abs(d);
  remove_factor(rest, 2);
  remove_factor(rest, 5);
  return rest == 1;
}

mpz_class round_rational(const mpq_class& x, RoundingRule rule) {
  const mpz_class& n = x.get_num();
  const mpz_class& d = x.get_den();
  mpz_class q;
  switch (rule) {
    case RoundingRule::Ceil: mpz_cdiv_q(q.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t()); return q;
    case RoundingRule::Floor: mpz_fdiv_q(q.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t()); return q;
    case RoundingRule::Trunc: mpz_tdiv_q(q.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t()); return q;
    case RoundingRule::HalfUp:
    case RoundingRule::HalfEven: break;
  }
  // |x| = q + m/d; the fraction m/d against one half.
  mpz_class m;
  mpz_tdiv_qr(q.get_mpz_t(), m.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  const int half = cmp(2 * abs(m), d);
  const bool away = half > 0 || (half == 0 && (rule == RoundingRule::HalfUp || mpz_odd_p(q.get_mpz_t())));
  if (away) q += sgn(n);
  return q;
}

std::string format_rational_decimal(const mpq_class& r, std::string_view thousands_separator,
                                    std::string_view decimal_separator, uint8_t places, RoundingRule rule) {
  if (r.get_den() == 1) return format_big_decimal(r.get_num(), thousands_separator);
  const bool negative = sgn(r) < 0;
  const size_t limit = std::clamp<size_t>(places, kMinDecimalDigits, kMaxDecimalDigits);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, limit);
  const mpq_class scaled = r * scale;
  // Exact when the expansion ends within the digits written.
  const bool exact = scaled.get_den() == 1;
  const mpz_class shown = abs(round_rational(scaled, rule));
  mpz_class whole, fraction;
  mpz_tdiv_qr(whole.get_mpz_t(), fraction.get_mpz_t(), shown.get_mpz_t(), scale.get_mpz_t());
  std::string digits = sgn(fraction) == 0 ? std::string() : fraction.get_str(10);
  if (!digits.empty()) digits.insert(0, limit - digits.size(), '0');
  while (!digits.empty() && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  text += format_big_decimal(whole, thousands_separator);
  if (!digits.empty()) text.append(decimal_separator).append(digits);
  return exact ? text : "≈ " + text;
}

std::pair<mpz_class, mpz_class> factor_bigint(const mpz_class& n) {
  if (sgn(n) == 0) return {0, 0};
  if (sgn(n) > 0) return factor_positive(n);
  auto [root, rest] = factor_positive(abs(n));
  return {root, -rest};
}

}  // namespace kiv
