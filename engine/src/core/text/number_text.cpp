#include "kiv/engine/core/text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

constexpr long long kExponentCap = 1'000'000'000'000LL;
// Past 1074 places every digit of a double's exact binary value is zero.
constexpr int kMaxPlaces = 1100;

// The written exponent after "e", saturated far beyond any double's range.
long long written_exponent(std::string_view digits) {
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kExponentCap) {
      value = kExponentCap;
      break;
    }
  }
  return negative ? -value : value;
}

// from_chars reports a text out of range without saying on which side: decide it from the decimal
// position of the first significant digit plus the written exponent. Only the sides matter here, as
// every out-of-range magnitude is above 1e308 or below 1e-323.
bool is_above_range(std::string_view text) {
  const size_t exponent_at = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponent_at);
  const size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;  // all zeros: zero whatever the exponent
  const size_t point = mantissa.find('.');
  const long long whole_digits =
      static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  const long long position = static_cast<long long>(first);
  const long long leading = position < whole_digits ? whole_digits - position - 1 : whole_digits - position;
  const long long exponent =
      exponent_at == std::string_view::npos ? 0 : written_exponent(text.substr(exponent_at + 1));
  return leading + exponent > 0;
}

bool is_nan_word(std::string_view text) {
  return text.size() == 3;
}

std::string non_finite_lower_text(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// to_chars with a precision: the decimal nearest to the exact binary value, as printf would write it
// in the C locale.
std::string precise_double_text(double value, std::chars_format format, int places) {
  if (!std::isfinite(value)) return non_finite_lower_text(value);
  const int precision = std::clamp(places, 0, kMaxPlaces);
  // The longest fixed form of a double has 309 whole digits; the scientific one needs far less.
  // Written on the stack, and only the digits copied out: no zero-filled heap buffer per number.
  char buffer[kMaxPlaces + 330];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  (void)ec;  // the buffer holds every double at this precision
  return std::string(buffer, ptr);
}

}  // namespace

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negate = false;
  if (text.front() == '+' || text.front() == '-') {
    negate = text.front() == '-';
    text.remove_prefix(1);
    // from_chars takes no sign of its own after ours.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    value = is_above_range(text) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // from_chars also reads "nan(payload)"; only the bare word is a number here.
  if (std::isnan(value) && !is_nan_word(text)) return std::nullopt;
  return negate ? -value : value;
}

std::string shortest_double_text(double value) {
  if (std::isnan(value)) return non_finite_lower_text(value);  // "nan" whatever the sign bit
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 64 characters hold the longest shortest form
  return std::string(buffer, ptr);
}

std::string fixed_double_text(double value, int places) {
  return precise_double_text(value, std::chars_format::fixed, places);
}

std::string shortest_fixed_double_text(double value) {
  if (!std::isfinite(value)) return non_finite_lower_text(value);
  // The smallest subnormal has 326 characters in fixed notation, the largest double 309.
  char buffer[400];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  (void)ec;  // the buffer holds every double in fixed notation
  return std::string(buffer, ptr);
}

std::string scientific_double_text(double value, int places) {
  return precise_double_text(value, std::chars_format::scientific, places);
}

}  // namespace kiv
