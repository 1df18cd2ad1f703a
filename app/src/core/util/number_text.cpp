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

QString fixedDecimals(double value, int decimals) {
  if (!std::isfinite(value) || std::abs(value) >= kPositionalHigh) return shortestDoubleText(value);
  decimals = std::clamp(decimals, 0, 20);
  // Every finite double below 1e21 has an exact decimal form of at most 21 integer digits and
  // 1074 fractional ones, so this text holds its exact value.
  std::string exact(1200, '\0');
  const auto written = std::to_chars(exact.data(), exact.data() + exact.size(), std::abs(value),
                                     std::chars_format::fixed, 1080);
  exact.resize(static_cast<size_t>(written.ptr - exact.data()));
  const size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(decimals));
  const bool roundUp = exact[point + 1 + static_cast<size_t>(decimals)] >= '5';
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const size_t integerDigits = digits.size() - static_cast<size_t>(decimals);
  std::string text = digits.substr(0, integerDigits);
  if (decimals > 0) text += "." + digits.substr(integerDigits);
  const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  if (value < 0 && !zero) text.insert(text.begin(), '-');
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
