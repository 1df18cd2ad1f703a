#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

std::string non_finite_text(double x) {
  if (std::isnan(x)) return "NaN";
  return x > 0 ? "Infinity" : "-Infinity";
}

std::string replace_points(const std::string& text, const std::string& separator) {
  std::string result;
  for (char c : text) {
    if (c == '.')
      result += separator;
    else
      result += c;
  }
  return result;
}

// The trimmed fixed text with a point: grouped integer part, then the configured separator.
std::string join_integer_and_fraction(double x, const std::string& text, const EngineConfig& config) {
  const size_t point = text.find('.');
  const std::string_view integer_part = std::string_view(text).substr(0, point);
  const std::string_view fraction = std::string_view(text).substr(point + 1);
  const auto n = read_i64(integer_part);
  if (!n) return replace_points(text, config.decimal_separator);
  std::string integer_text;
  if (*n != 0) {
    integer_text = format_integer_grouped(*n, config);
  } else {
    // The sign of values between -1 and 0 lives only in the text.
    const bool negative = x < 0 || integer_part.starts_with('-');
    integer_text = negative ? "-0" : "0";
  }
  return integer_text + config.decimal_separator + std::string(fraction);
}

// The digits after the point of a plain decimal text; none without a point.
size_t decimals_of(std::string_view text) {
  const size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

// "e+04" → "e4", "e-05" → "e-5".
std::string plain_exponent(const std::string& text) {
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string result = text.substr(0, e + 1);
  size_t i = e + 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') result += '-';
    ++i;
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  result.append(text, i, std::string::npos);
  return result;
}

// x in scientific notation with `places` digits after the point, the configured decimal separator.
std::string scientific_text(double x, unsigned places, const EngineConfig& config) {
  std::string text = plain_exponent(scientific_double_text(x, static_cast<int>(places)));
  if (config.decimal_separator == ".") return text;
  const size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, config.decimal_separator);
  return text;
}

}  // namespace

std::string format_number(double x, const EngineConfig& config) {
  if (!std::isfinite(x)) return non_finite_text(x);
  const unsigned places = display_places(config);
  // A float whose own digits end within the places is shown as they are: rounding it by scaling
  // could only move it off them.
  std::string shortest =
      std::fabs(x) < kWholeFloatDigitsLimit ? shortest_fixed_double_text(x) : std::string();
  const bool own_digits_fit = !shortest.empty() && decimals_of(shortest) <= places;
  const double rounded = own_digits_fit ? x : round_to_config(x, config);
  // A non-zero value that rounds to 0 would vanish from the display, so a small value is shown in
  // scientific notation instead: exp(-20) is 2.0612e-9. So is one small enough to do so at the
  // default places wherever its digits are cut, lest more places show fewer of them; below the
  // default places, one they show in fixed notation has a single digit, for the same reason.
  if (x != 0 && rounded == 0) return format_rounded_away(x, config);
  if (!own_digits_fit && cut_small_value_in_scientific(std::fabs(x), places))
    return format_scientific(x, config);
  x = rounded;
  if (is_display_integer(x)) return format_integer_grouped(static_cast<int64_t>(x), config);
  // Past 2^53 every double is a whole number: its own digits, never zeros in place of them; from
  // 10^21 on, where they would fill the column, in scientific notation.
  if (std::fabs(x) >= kWholeFloatDigitsLimit) return format_scientific(x, config);
  if (std::fabs(x) >= kShortestDigitsLimit) return whole_float_grouped(x, config.thousands_separator);
  // The digits the float holds, never its binary value's: 1234567.891 at ten places is not
  // 1,234,567.8910000001. Only where those run past the places is the binary value rounded there.
  // Unrounded, x keeps the digits already written.
  std::string text = own_digits_fit ? std::move(shortest) : shortest_fixed_double_text(x);
  if (decimals_of(text) > places) text = fixed_double_text(x, static_cast<int>(places));
  trim_fraction_zeros(text);
  if (text.find('.') != std::string::npos) return join_integer_and_fraction(x, text, config);
  if (const auto n = read_i64(text)) return format_integer_grouped(*n, config);
  // Beyond the 64-bit range the digits stand without separators.
  return text;
}

std::string format_rounded_away(double x, const EngineConfig& config) {
  return scientific_text(x, places_of_rounded_away(std::fabs(x), display_places(config)), config);
}

std::string format_scientific(double x, const EngineConfig& config) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  return scientific_text(x, display_places(config), config);
}

}  // namespace kiv
