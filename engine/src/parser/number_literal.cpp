#include <cstdint>
#include <numeric>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/literal_parsers.h"

namespace kiv {

namespace {

constexpr size_t kNoPoint = std::string_view::npos;

// At most eighteen decimal digits fit in 64 bits together.
constexpr size_t kMaxSmallDigits = 18;

bool digit_or_point(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

// The integer of a run of decimal digits; an empty run reads as 0.
mpz_class read_digits(std::string_view digits) {
  if (digits.empty()) return 0;
  return mpz_class(std::string(digits), 10);
}

// The value of digits with a point at `point` (kNoPoint for none) by GMP, for more digits than fit.
ExactDecimal long_literal(std::string_view text, size_t point, bool negative) {
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == kNoPoint ? std::string_view() : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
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
  Value exact = exact_from_rational(std::move(value));
  if (auto* integer = exact.get_if<Value::BigInteger>()) return std::move(*integer);
  return std::move(exact.as<Value::BigRational>());
}

// "½", "1½": whole digits (none for 0) and a vulgar fraction after them, as their sum.
std::optional<ExactDecimal> mixed_number(std::string_view text) {
  const std::u32string chars = decode_utf8(text);
  if (chars.empty()) return std::nullopt;
  const std::optional<VulgarFraction> fraction = vulgar_fraction(chars.back());
  if (!fraction) return std::nullopt;
  std::string whole;
  for (size_t i = 0; i + 1 < chars.size(); ++i) {
    if (!is_ascii_digit(chars[i])) return std::nullopt;
    whole.push_back(static_cast<char>(chars[i]));
  }
  mpq_class value(read_digits(whole) * fraction->denominator + fraction->numerator, fraction->denominator);
  value.canonicalize();
  Value exact = exact_from_rational(std::move(value));
  if (auto* integer = exact.get_if<Value::BigInteger>()) return std::move(*integer);
  return std::move(exact.as<Value::BigRational>());
}

}  // namespace

std::optional<ExactDecimal> read_exact_decimal(std::string_view text) {
  // A number token that ends in a vulgar fraction ("1½") is a mixed number.
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) return mixed_number(text);
  // A text that starts and ends with a digit or a point has nothing to trim (a number token's text,
  // always); any other is trimmed first.
  if (text.empty() || !digit_or_point(text.front()) || !digit_or_point(text.back()))
    text = unicode_trim(text);
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  // One pass over digits and at most one point, reading whole·10^k + fraction over 10^k while the
  // digits fit; any other character (an exponent, a radix prefix) makes no plain decimal.
  int64_t numerator = 0;
  int64_t denominator = 1;
  size_t digits = 0;
  size_t point = kNoPoint;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && point == kNoPoint) {
      point = i;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (++digits > kMaxSmallDigits) continue;
    numerator = numerator * 10 + (c - '0');
    if (point != kNoPoint) denominator *= 10;
  }
  if (digits == 0) return std::nullopt;
  if (digits > kMaxSmallDigits) return long_literal(text, point, negative);
  if (negative) numerator = -numerator;
  // Reduced to lowest terms, a ratio whose denominator is one is the integer: "2.0" is 2.
  if (denominator > 1) {
    const int64_t common = std::gcd(numerator, denominator);  // 0 over 10^k becomes 0 over 1
    numerator /= common;
    denominator /= common;
  }
  if (denominator == 1) return Value::BigInteger(numerator);
  return Value::BigRational(Fraction{numerator, denominator});
}

std::optional<Value> parse_number_literal(std::string_view text) {
  std::optional<ExactDecimal> exact = read_exact_decimal(text);
  if (!exact) return std::nullopt;
  return std::visit([](auto& payload) { return Value(std::move(payload)); }, *exact);
}

}  // namespace kiv
