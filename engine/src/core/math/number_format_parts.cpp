#include "kiv/engine/core/math/number_format_parts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

unsigned display_places(const EngineConfig& config) {
  return std::min<unsigned>(config.decimal_places, 12);
}

bool is_display_integer(double x) {
  return std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < kIntegerDisplayLimit;
}

namespace {

constexpr unsigned kDefaultPlaces = 4;

// Whether the default places round a value of this magnitude away (half up).
bool rounded_away_at_default_places(double magnitude) {
  return magnitude < 0.5 / power_of_ten(kDefaultPlaces);
}

}  // namespace

bool cut_small_value_in_scientific(double magnitude, unsigned places) {
  return places > kDefaultPlaces && rounded_away_at_default_places(magnitude);
}

unsigned places_of_rounded_away(double magnitude, unsigned places) {
  if (places < kDefaultPlaces && !rounded_away_at_default_places(magnitude)) return 0;
  return places;
}

bool has_at_most_decimals(double x, unsigned p) {
  if (x == 0) return true;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(x), &exponent);  // in [0.5, 1), 53 significant bits
  const auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  const long lowest_bit = static_cast<long>(exponent) - 53 + std::countr_zero(bits);
  return lowest_bit >= 0 || static_cast<unsigned long>(-lowest_bit) <= p;
}

namespace {

// The digits of a whole double from its shortest round-trip scientific form, trailing zeros of that
// form dropped and zeros after them.
std::string whole_digits(double x) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  (void)ec;  // 64 characters hold the longest shortest form
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  const std::string_view written = text.substr(e + 1);
  std::from_chars(written.data() + (written.front() == '+' ? 1 : 0), written.data() + written.size(),
                  exponent);
  const bool negative = digits.front() == '-';
  const size_t kept = digits.size() - (negative ? 1 : 0);
  // A whole magnitude of at least 2^53 has 16 or more whole digits, never fewer than the form keeps.
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (whole > kept) digits.append(whole - kept, '0');
  return digits;
}

std::string grouped_whole_digits(double x, std::string digits, std::string_view separator) {
  constexpr double kSixtyFourBitLimit = 9223372036854775808.0;  // 2^63
  if (x < -kSixtyFourBitLimit || x >= kSixtyFourBitLimit) return digits;
  const bool negative = digits.front() == '-';
  uint64_t magnitude = 0;
  const char* first = digits.data() + (negative ? 1 : 0);
  std::from_chars(first, digits.data() + digits.size(), magnitude);
  return format_magnitude_grouped(magnitude, negative, separator);
}

}  // namespace

std::string shortest_whole_text(double x) {
  return whole_digits(x);
}

std::string shortest_whole_grouped(double x, std::string_view separator) {
  return grouped_whole_digits(x, shortest_whole_text(x), separator);
}

std::string whole_float_grouped(double x, std::string_view separator) {
  return format_big_decimal(bigint_from_double(x), separator);
}

double power_of_ten(unsigned p) {
  // Repeated multiplication is exact while the powers are representable (to 10^22); beyond that
  // the library's pow rounds correctly.
  if (p > 22) return std::pow(10.0, static_cast<double>(p));
  double result = 1.0;
  for (unsigned i = 0; i < p; ++i) result *= 10.0;
  return result;
}

std::string format_magnitude_grouped(uint64_t magnitude, bool negative, std::string_view separator) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  (void)ec;  // 20 digits always fit
  const size_t count = static_cast<size_t>(end - digits);
  // A leading group of one to three digits, then whole groups of three, each after a separator.
  const size_t later_groups = (count - 1) / 3;
  const size_t lead = count - 3 * later_groups;
  std::string text;
  text.reserve(count + 1 + later_groups * separator.size());
  if (negative) text += '-';
  text.append(digits, lead);
  for (size_t i = lead; i < count; i += 3) {
    text += separator;
    text.append(digits + i, 3);
  }
  return text;
}

uint64_t magnitude_of(int64_t n) {
  return n < 0 ? ~static_cast<uint64_t>(n) + 1 : static_cast<uint64_t>(n);
}

void trim_fraction_zeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

std::optional<int64_t> read_i64(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace kiv
