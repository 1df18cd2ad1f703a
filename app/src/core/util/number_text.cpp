#include "kiv/app/core/util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kiv {
namespace {

constexpr double kPositionalLow = 1e-6;
constexpr double kPositionalHigh = 1e21;

}  // namespace

QString shortestDoubleText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

  // The shortest round-trip digits and the decimal exponent of the first digit.
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  const std::string scientific(buffer, written.ptr);
  const size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::stoi(scientific.substr(e + 1));

  std::string text = value < 0 ? "-" : "";
  const double magnitude = std::abs(value);
  if (magnitude >= kPositionalLow && magnitude < kPositionalHigh) {
    if (exponent >= 0) {
      const size_t integerDigits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= integerDigits) {
        text += digits + std::string(integerDigits - digits.size(), '0') + ".0";
      } else {
        text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
      }
    } else {
      text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(std::abs(exponent));
  }
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString wholeOrShortestDoubleText(double value, double limit) {
  if (std::isfinite(value) && value == std::round(value) && (value == 0 || std::abs(value) < limit)) {
    const long long whole = static_cast<long long>(value);  // |value| < limit keeps it in range
    return QString::number(whole);
  }
  return shortestDoubleText(value);
}

}  // namespace kiv
