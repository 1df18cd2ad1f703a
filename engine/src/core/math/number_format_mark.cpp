#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

// The approximation mark: "≈" before a shown number whose digits are not the value's.

namespace kiv {
namespace {

constexpr std::string_view kMark = "\u2248 ";

// "-1234.5678": a plain decimal of at most fifteen digits, read as the nearest double without a
// general parser. Its digits and the power of ten are both exact doubles, so their quotient is
// rounded once, as any correct reading rounds it. Nothing for other texts.
std::optional<double> read_plain_decimal(std::string_view text) {
  constexpr size_t kMostDigits = 15;  // below 2^53
  constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  uint64_t mantissa = 0;
  size_t count = 0;
  size_t decimals = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || ++count > kMostDigits) return std::nullopt;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    if (point) ++decimals;
  }
  if (count == 0) return std::nullopt;
  const double value = static_cast<double>(mantissa) / kPowers[decimals];
  return negative ? -value : value;
}

// The number a text of format_number reads as, its separators taken out; nothing for a text that
// writes no number.
std::optional<double> read_shown(std::string_view text, const EngineConfig& config) {
  const std::string_view group = config.thousands_separator;
  const std::string_view point = config.decimal_separator;
  char digits[128];
  size_t length = 0;
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (!group.empty() && rest.starts_with(group)) {
      at += group.size();
      continue;
    }
    char c = text[at];
    if (!point.empty() && rest.starts_with(point)) {
      c = '.';
      at += point.size();
    } else {
      ++at;
    }
    if (length == sizeof digits) return std::nullopt;
    digits[length++] = c;
  }
  if (const std::optional<double> plain = read_plain_decimal(std::string_view(digits, length))) return plain;
  double value = 0;
  auto [end, ec] = std::from_chars(digits, digits + length, value);
  if (ec != std::errc() || end != digits + length) return std::nullopt;
  return value;
}

// The number the display shows for x, written again with plain separators where the configured
// ones cannot be told apart.
std::optional<double> shown_value(double x, std::string_view text, const EngineConfig& config) {
  if (config.thousands_separator != config.decimal_separator) return read_shown(text, config);
  EngineConfig plain = config;
  plain.thousands_separator.clear();
  plain.decimal_separator.assign(1, '.');
  return read_shown(format_number(x, plain), plain);
}

// The significant digits a text of format_number writes, from its first non-zero digit to its last
// digit before any exponent: 17 for "10,686,474,581,524.463", 1 for "0.003".
size_t written_significant_digits(std::string_view text, const EngineConfig& config) {
  const std::string_view group = config.thousands_separator;
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    if (!group.empty() && text.substr(at).starts_with(group)) {
      at += group.size();
      continue;
    }
    const char c = text[at++];
    if (c == 'e') break;
    if (c >= '0' && c <= '9' && (count > 0 || c != '0')) ++count;
  }
  return count;
}

// The significant digits of the shortest form that reads back as x: 2 for 4.2e-322.
size_t shortest_significant_digits(double x) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  (void)ec;  // 40 characters hold 17 digits and any exponent
  return written_significant_digits(std::string_view(buffer, static_cast<size_t>(end - buffer)),
                                    EngineConfig{});
}

std::string significant_digits(double x) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific,
                                 kFloatSignificantDigits - 1);
  (void)ec;  // 40 characters hold fifteen digits and any exponent
  return std::string(buffer, end);
}

}  // namespace

bool shows_text(double x, std::string_view text, const EngineConfig& config) {
  if (!std::isfinite(x)) return true;
  // A double holds 15 significant digits for certain: the 16th and 17th of its own digits may
  // differ from those of the number it stands for (exp(30) is 10,686,474,581,524.4621…, its double
  // 10,686,474,581,524.463). A whole float below 10^15 is the whole number it shows; from there on
  // its 16th digit is a computed one's rounding (exp(36.428) is 6,614,231,431,412,456.65…, its
  // double 6,614,231,431,412,439).
  if ((std::trunc(x) != x || std::fabs(x) >= kIntegerDisplayLimit) &&
      written_significant_digits(text, config) > kFloatSignificantDigits)
    return false;
  // A subnormal holds fewer digits still: those of its shortest form (4.2e-322 for exp(-740), whose
  // binary value 4.1996e-322 only approaches the number it stands for).
  if (x != 0 && !std::isnormal(x) &&
      written_significant_digits(text, config) > shortest_significant_digits(x))
    return false;
  const std::optional<double> shown = shown_value(x, text, config);
  if (!shown) return true;
  // Most texts read back as the very double: its fifteen digits need no writing out.
  if (*shown == x) return true;
  return significant_digits(*shown + 0.0) == significant_digits(x + 0.0);
}

bool writes_unsure_digits(std::string_view text, unsigned lost_digits, const EngineConfig& config) {
  if (lost_digits >= static_cast<unsigned>(kFloatSignificantDigits)) return true;
  return written_significant_digits(text, config) > kFloatSignificantDigits - lost_digits;
}

bool shows_float(double x, const EngineConfig& config) {
  if (!std::isfinite(x)) return true;
  return shows_text(x, format_number(x, config), config);
}

bool shows_float_result(double x, const EngineConfig& config) {
  // Past 2^53 a float is whole whatever it stands for; a computed one holds only some of its digits.
  const double size = std::fabs(x);
  if (size >= kShortestDigitsLimit && size < kWholeFloatDigitsLimit) return false;
  return shows_float(x, config);
}

bool shows_complex(Complex z, const EngineConfig& config) {
  for (double part : {z.re, z.im}) {
    if (!is_complex_noise(part, z) && !shows_float_result(std::fabs(part), config)) return false;
  }
  return true;
}

std::string with_mark(std::string text) {
  return std::string(kMark) + text;
}

bool take_mark(std::string& text) {
  if (!text.starts_with(kMark)) return false;
  text.erase(0, kMark.size());
  return true;
}

std::string format_float_result(double x, const EngineConfig& config) {
  std::string text = format_number(x, config);
  // Past 2^53 a float is whole whatever it stands for; a computed one holds only some of its digits.
  const double size = std::fabs(x);
  const bool past_its_digits = size >= kShortestDigitsLimit && size < kWholeFloatDigitsLimit;
  if (!past_its_digits && shows_text(x, text, config)) return text;
  return with_mark(std::move(text));
}

}  // namespace kiv
