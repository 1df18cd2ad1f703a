#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

// The approximation mark: "≈" before a shown number whose digits are not the value's.

namespace kiv {
namespace {

// Parts of a complex number below this are shown as zero by the complex display.
constexpr double kComplexPartTolerance = 1e-12;

constexpr std::string_view kMark = "\u2248 ";

// The number the display shows for x, read back from its text written with plain separators;
// nothing for texts that write no number.
std::optional<double> shown_value(double x, const EngineConfig& config) {
  EngineConfig plain = config;
  plain.thousands_separator.clear();
  plain.decimal_separator = ".";
  const std::string text = format_number(x, plain);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string significant_digits(double x) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific,
                                 kFloatSignificantDigits - 1);
  (void)ec;  // 40 characters hold fifteen digits and any exponent
  return std::string(buffer, end);
}

}  // namespace

bool shows_float(double x, const EngineConfig& config) {
  if (!std::isfinite(x)) return true;
  const std::optional<double> shown = shown_value(x, config);
  if (!shown) return true;
  return significant_digits(*shown + 0.0) == significant_digits(x + 0.0);
}

bool shows_float_result(double x, const EngineConfig& config) {
  // Past 2^53 a float is whole whatever it stands for; a computed one holds only some of its digits.
  const double size = std::fabs(x);
  if (size >= kShortestDigitsLimit && size < kWholeFloatDigitsLimit) return false;
  return shows_float(x, config);
}

bool shows_complex(Complex z, const EngineConfig& config) {
  for (double part : {z.re, z.im}) {
    const double size = std::fabs(part);
    if (size >= kComplexPartTolerance && !shows_float_result(size, config)) return false;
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
  if (shows_float_result(x, config)) return text;
  return with_mark(std::move(text));
}

}  // namespace kiv
