#include "kiv/app/core/util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kiv {
namespace {

constexpr double kPositionalLow = 1e-6;
constexpr double kPositionalHigh = 1e21;
constexpr int kMaxFixedDecimals = 340;

// The exact decimal expansion of a finite magnitude: integer digits (at least "0") and every
// fraction digit (possibly none). A double is a dyadic fraction, so 1100 fraction digits hold it whole.
struct ExactDigits {
  std::string integer;
  std::string fraction;
};

ExactDigits exactDigits(double magnitude) {
  std::string buffer(1500, '\0');
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, 1100);
  std::string text(buffer.data(), written.ptr);
  const size_t point = text.find('.');
  ExactDigits digits{text.substr(0, point), point == std::string::npos ? "" : text.substr(point + 1)};
  while (!digits.fraction.empty() && digits.fraction.back() == '0') digits.fraction.pop_back();
  return digits;
}

// Adds one unit in the last place of a string of decimal digits; "99" becomes "100".
void incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Keeps `keep` digits of all, rounding on the digits dropped: an exact half goes up (away from zero
// for the magnitude). The answer may be one digit longer when the rounding carries.
std::string roundDigitsHalfUp(const std::string& all, size_t keep) {
  if (all.size() <= keep) return all + std::string(keep - all.size(), '0');
  std::string kept = all.substr(0, keep);
  if (all[keep] >= '5') incrementDigits(kept);
  return kept;
}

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

QString fixedDecimals(double value, int decimals) {
  if (!std::isfinite(value) || std::abs(value) >= kPositionalHigh) return shortestDoubleText(value);
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  // Every finite double has an exact decimal expansion of at most 1074 fractional digits, so the
  // digit after the last one kept decides the rounding exactly: 5 or more rounds the magnitude up.
  constexpr int kExactDigits = 1074;
  std::string exact(32 + kExactDigits, '\0');
  const auto written = std::to_chars(exact.data(), exact.data() + exact.size(), std::abs(value),
                                     std::chars_format::fixed, kExactDigits);
  exact.resize(static_cast<size_t>(written.ptr - exact.data()));
  const size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(decimals));
  if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5') {
    // Add one in the last kept place, carrying to the left.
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
  const bool isZero = digits.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !isZero) text.insert(text.begin(), '-');
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QString> shownWholeDigits(const QString& shown, double value) {
  const QString text = shown.trimmed();
  qsizetype at = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  QString digits = text.left(at);
  QString separator;
  qsizetype group = 0;  // digits since the last separator
  bool grouped = false;
  while (at < text.size()) {
    if (text[at].isDigit() && text[at].unicode() < 128) {
      digits += text[at++];
      ++group;
      continue;
    }
    // A separator stands after the first group of one to three digits and between groups of three.
    if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
    qsizetype end = at;
    while (end < text.size() && !text[end].isDigit()) ++end;
    const QString found = text.mid(at, end - at);
    if (found.contains(QLatin1Char('-')) || (grouped && found != separator)) return std::nullopt;
    separator = found;
    grouped = true;
    group = 0;
    at = end;
  }
  if (group == 0 || (grouped && group != 3)) return std::nullopt;
  const std::optional<double> read = readDouble(digits);
  if (!read || *read != value) return std::nullopt;
  return digits;
}

std::optional<double> readDouble(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  const bool hadPlus = first != last && *first == '+';
  if (hadPlus) ++first;  // from_chars refuses a leading plus
  if (first == last || *first == '+' || (hadPlus && *first == '-')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

QString exponentDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  const size_t places = static_cast<size_t>(std::max(decimals, 0));
  const ExactDigits exact = exactDigits(std::abs(value));
  std::string all = exact.integer + exact.fraction;
  // The decimal exponent of the first significant digit.
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    std::string zero = std::signbit(value) ? "-0" : "0";
    if (places > 0) zero += "." + std::string(places, '0');
    zero += "e+0";
    return QString::fromLatin1(zero.data(), static_cast<qsizetype>(zero.size()));
  }
  int exponent = static_cast<int>(exact.integer.size()) - 1 - static_cast<int>(first);
  std::string mantissa = roundDigitsHalfUp(all.substr(first), places + 1);
  if (mantissa.size() > places + 1) {  // 9.995 rounded to 10.00: one more power of ten
    mantissa.pop_back();
    ++exponent;
  }
  std::string text = std::signbit(value) ? "-" : "";
  text += mantissa.substr(0, 1);
  if (places > 0) text += "." + mantissa.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  text += std::to_string(std::abs(exponent));
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString groupThousands(const QString& number) {
  const bool negative = number.startsWith(QLatin1Char('-'));
  const QString body = negative ? number.mid(1) : number;
  const qsizetype point = body.indexOf(QLatin1Char('.'));
  const QString integer = point < 0 ? body : body.left(point);
  QString grouped;
  for (qsizetype i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += integer.at(i);
  }
  return (negative ? QStringLiteral("-") : QString()) + grouped + (point < 0 ? QString() : body.mid(point));
}

}  // namespace kiv
