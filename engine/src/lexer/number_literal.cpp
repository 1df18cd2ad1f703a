#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer_state.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

namespace {

// Integers up to 2^53 are exact as doubles; above it a literal keeps its exact value.
const mpz_class& largest_exact_double_integer() {
  static const mpz_class limit = mpz_class(1) << 53;
  return limit;
}

TokenKind integer_kind(mpz_class value) {
  if (value > largest_exact_double_integer()) return TokenKind::BigNumber{std::move(value)};
  return TokenKind::Number{bigint_to_double(value)};
}

struct Radix {
  char prefix;  // lower case, after the "0"
  int base;
};

std::optional<Radix> radix_of(char32_t c) {
  switch (c) {
    case U'x':
    case U'X': return Radix{'x', 16};
    case U'b':
    case U'B': return Radix{'b', 2};
    case U'o':
    case U'O': return Radix{'o', 8};
    default: return std::nullopt;
  }
}

bool is_digit_of(char32_t c, int base) {
  if (base == 2) return c == U'0' || c == U'1';
  if (base == 8) return c >= U'0' && c <= U'7';
  return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// "0x", "0b" or "0o" and the digits of that base, underscores allowed and kept in the text.
std::optional<EvalError> scan_radix_literal(Tokenizer& t, Radix radix) {
  const size_t start = t.pos;
  std::string text = std::string("0") + radix.prefix;
  std::string digits;
  size_t i = start + 2;
  for (char32_t c = t.at(i); c == U'_' || is_digit_of(c, radix.base); c = t.at(++i)) {
    text.push_back(static_cast<char>(c));
    if (c != U'_') digits.push_back(static_cast<char>(c));
  }
  if (digits.empty()) return EvalError::InvalidNumber{text};
  t.pos = i;
  mpz_class value(digits, radix.base);
  t.add_token(std::move(text), integer_kind(std::move(value)), start, i);
  return std::nullopt;
}

// A "," between digits groups thousands only before exactly three digits; inside brackets, where
// it also separates arguments, only before a group that starts with "0" or is followed by another.
bool comma_groups_digits(const Tokenizer& t, size_t comma) {
  for (size_t k = 1; k <= 3; ++k) {
    if (!is_decimal_digit(t.at(comma + k))) return false;
  }
  const char32_t after = t.at(comma + 4);
  if (is_decimal_digit(after)) return false;
  if (t.bracket_depth == 0) return true;
  return decimal_digit_value(t.at(comma + 1)) == 0 || after == U',';
}

bool starts_exponent(const Tokenizer& t, size_t i) {
  const char32_t c = t.at(i);
  const char32_t next = t.at(i + 1);
  return (c == U'e' || c == U'E') && (is_decimal_digit(next) || next == U'+' || next == U'-');
}

// Fifteen decimal digits stay below 2^53, so they are exact as a double, and so is ten to the
// power of up to fifteen.
constexpr size_t kDigitsBelowTwoTo53 = 15;
constexpr double kPowersOfTen[kDigitsBelowTwoTo53 + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

struct DecimalScan {
  size_t end = 0;
  bool fractional = false;      // a "." or an exponent was read
  bool separated = false;       // a "_" or a grouping "," was read
  bool exponent = false;        // the literal ends with an exponent
  bool foreign_digits = false;  // a digit of a script beyond ASCII was read
  size_t digits = 0;            // before any exponent
  size_t fraction_digits = 0;   // after the point
  uint64_t value = 0;           // the digits read as one integer, while they are at most fifteen
};

// Past "e" or "E", its sign if any and its digits.
size_t exponent_end(const Tokenizer& t, size_t i) {
  ++i;
  if (t.at(i) == U'+' || t.at(i) == U'-') ++i;
  while (is_decimal_digit(t.at(i))) ++i;
  return i;
}

// Digits with "_" and grouping "," between them, one "." before a digit, and an exponent, which
// ends the literal.
DecimalScan scan_decimal_end(const Tokenizer& t) {
  DecimalScan scan;
  bool seen_point = false;
  size_t i = t.pos;
  for (;;) {
    const char32_t c = t.at(i);
    if (const int digit = decimal_digit_value(c); digit >= 0) {
      if (c >= 0x80) scan.foreign_digits = true;
      if (++scan.digits <= kDigitsBelowTwoTo53) scan.value = scan.value * 10 + static_cast<uint64_t>(digit);
      if (seen_point) ++scan.fraction_digits;
    } else if (c == U'_' || (c == U',' && !seen_point && comma_groups_digits(t, i))) {
      scan.separated = true;  // a digit separator or a thousands separator
    } else if (c == U'.' && !seen_point && is_decimal_digit(t.at(i + 1))) {
      seen_point = true;
    } else if (starts_exponent(t, i)) {
      scan.end = exponent_end(t, i);
      scan.fractional = true;
      scan.exponent = true;
      return scan;
    } else {
      break;
    }
    ++i;
  }
  scan.end = i;
  scan.fractional = seen_point;
  return scan;
}

// The literal's text with every digit written in ASCII, so that "٣.٥" reads as "3.5" wherever the
// text is read as a number again.
std::string ascii_digit_text(const Tokenizer& t, size_t from, size_t to) {
  std::string text;
  text.reserve(to - from);
  for (size_t i = from; i < to; ++i) {
    const char32_t c = t.at(i);
    const int digit = decimal_digit_value(c);
    if (digit >= 0) {
      text.push_back(static_cast<char>('0' + digit));
    } else {
      append_utf8(text, c);
    }
  }
  return text;
}

// The value of up to fifteen digits with at most one point and no exponent. The digits read
// without the point are an exact integer and the power of ten of the digits after it is exact;
// IEEE division rounds their quotient correctly, so the double is the one a full decimal reading
// of the text gives.
std::optional<double> short_decimal_value(const DecimalScan& scan) {
  if (scan.exponent || scan.digits > kDigitsBelowTwoTo53) return std::nullopt;
  return static_cast<double>(scan.value) / kPowersOfTen[scan.fraction_digits];
}

// "_" and "," only separate digits (every "," inside a literal groups digits): the text drops them.
void drop_separators(std::string& text) {
  std::erase_if(text, [](char c) { return c == '_' || c == ','; });
}

// Where a vulgar fraction stands right after a whole number, or after blanks that follow it ("1½",
// "2 ½"): the two make one mixed number.
std::optional<size_t> fraction_after(const Tokenizer& t, const DecimalScan& scan) {
  if (scan.fractional) return std::nullopt;
  size_t i = scan.end;
  while (t.at(i) == U' ') ++i;
  if (!vulgar_fraction(t.at(i))) return std::nullopt;
  return i;
}

// The mixed number of a whole number of up to fifteen digits [start, scan.end) and the vulgar
// fraction at `at`. Its text is the whole number's digits and the fraction's sign, which the parser
// reads exactly.
void add_mixed_number(Tokenizer& t, size_t start, const DecimalScan& scan, size_t at) {
  const VulgarFraction fraction = *vulgar_fraction(t.at(at));
  const double value =
      static_cast<double>(scan.value) + static_cast<double>(fraction.numerator) / fraction.denominator;
  std::string text = ascii_digit_text(t, start, scan.end);
  if (scan.separated) drop_separators(text);
  append_utf8(text, t.at(at));
  t.pos = at + 1;
  t.add_token(std::move(text), TokenKind::Number{value}, start, t.pos);
}

std::optional<EvalError> scan_decimal_literal(Tokenizer& t) {
  const size_t start = t.pos;
  const DecimalScan scan = scan_decimal_end(t);
  t.pos = scan.end;
  if (short_decimal_value(scan)) {
    if (const std::optional<size_t> at = fraction_after(t, scan)) {
      add_mixed_number(t, start, scan, *at);
      return std::nullopt;
    }
  }
  if (std::optional<double> value = short_decimal_value(scan)) {
    // The span stays the literal's as written; the text loses its separators.
    Token& token = t.add_token_between(start, scan.end, TokenKind::Number{*value});
    if (scan.foreign_digits) token.text = ascii_digit_text(t, start, scan.end);
    if (scan.separated) drop_separators(token.text);
    return std::nullopt;
  }
  std::string digits =
      scan.foreign_digits ? ascii_digit_text(t, start, scan.end) : t.text_between(start, scan.end);
  if (scan.separated) drop_separators(digits);
  if (scan.fractional) {
    std::optional<double> value = parse_double(digits);
    if (!value) return EvalError::InvalidNumber{digits};
    t.add_token(std::move(digits), TokenKind::Number{*value}, start, scan.end);
    return std::nullopt;
  }
  mpz_class value(digits, 10);
  t.add_token(std::move(digits), integer_kind(std::move(value)), start, scan.end);
  return std::nullopt;
}

}  // namespace

std::optional<EvalError> scan_number(Tokenizer& t) {
  if (t.at(t.pos) == U'0') {
    if (auto radix = radix_of(t.at(t.pos + 1))) return scan_radix_literal(t, *radix);
  }
  return scan_decimal_literal(t);
}

void scan_vulgar_fraction(Tokenizer& t) {
  const VulgarFraction fraction = *vulgar_fraction(t.at(t.pos));
  const size_t start = t.pos++;
  t.add_token_between(start, t.pos,
                      TokenKind::Number{static_cast<double>(fraction.numerator) / fraction.denominator});
}

}  // namespace kiv
