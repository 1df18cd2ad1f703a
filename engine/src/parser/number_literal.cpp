#include <algorithm>
#include <cstdint>
#include <numeric>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/literal_parsers.h"

namespace kiv {

namespace {

bool all_digits(std::string_view digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The integer of a run of decimal digits; an empty run reads as 0.
mpz_class read_digits(std::string_view digits) {
  if (digits.empty()) return 0;
  return mpz_class(std::string(digits), 10);
}

// Whether the digits fit in 64 bits together (at most eighteen of them).
bool fits_small(std::string_view whole, std::string_view fraction) {
  constexpr size_t kMaxSmallDigits = 18;
  return whole.size() + fraction.size() <= kMaxSmallDigits;
}

// The literal's value from digits that fit in 64 bits, with no general parse: whole·10^k +
// fraction over 10^k, in lowest terms.
Value small_literal(std::string_view whole, std::string_view fraction, bool negative) {
  int64_t numerator = 0;
  for (char c : whole) numerator = numerator * 10 + (c - '0');
  int64_t denominator = 1;
  for (char c : fraction) {
    numerator = numerator * 10 + (c - '0');
    denominator *= 10;
  }
  const int64_t common = std::gcd(numerator, denominator);  // 0 over 1 stays 0 over 1
  return exact_from_fraction(Fraction{(negative ? -numerator : numerator) / common, denominator / common});
}

Value long_literal(std::string_view whole, std::string_view fraction, bool negative) {
  mpq_class value;
  if (fraction.empty()) {
    value = mpq_class(read_digits(whole));
  } else {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction.size());
    value = mpq_class(read_digits(whole) * scale + read_digits(fraction), scale);
    value.canonicalize();
  }
  if (negative) value = -value;
  return exact_from_rational(std::move(value));
}

}  // namespace

std::optional<Value> parse_number_literal(std::string_view text) {
  text = unicode_trim(text);
  if (text.empty() || text.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (fits_small(whole, fraction)) return small_literal(whole, fraction, negative);
  return long_literal(whole, fraction, negative);
}

}  // namespace kiv
