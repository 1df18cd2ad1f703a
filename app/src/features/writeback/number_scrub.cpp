/*
 * Finds the number under or near a press, turns a sideways drag into a new value and writes that
 * value in the number's own style. targetAt records the place, value, decimals and integer width
 * once. valueAfter and textFor then work from that unchanged target, so steps are counted from its
 * starting value and rounding does not build up over a drag.
 */
#include "kiv/app/features/writeback/number_scrub.h"

#include <charconv>
#include <cmath>
#include <string>

#include "kiv/app/core/util/number_text.h"

namespace kiv::NumberScrub {
namespace {

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// What may stand before a minus sign that makes a number negative rather than subtracting it.
bool opensOperand(QChar c) {
  static const QString openers = QStringLiteral("([{,=+-*/^<>!&|:;\u00D7\u00F7");
  return openers.contains(c);
}

// Blanks before the minus are skipped: in "3 -2" the 3 makes it a subtraction, in "3 * -2" the
// star makes it a sign.
bool minusIsSign(const QString& line, int minus) {
  int j = minus - 1;
  while (j >= 0 && line[j].isSpace()) --j;
  return j < 0 || opensOperand(line[j]);
}

double roundHalfAway(double x) {
  return std::round(x);  // std::round rounds halves away from zero
}

// Leading zeros are skipped on both sides of the point, so "0.0050" counts 2.
int significantDigits(QStringView digits) {
  int count = 0;
  bool leading = true;
  for (QChar c : digits) {
    if (!isDigit(c)) continue;
    if (leading && c == u'0') continue;
    leading = false;
    ++count;
  }
  return count;
}

std::optional<double> parseNumber(const QString& text) {
  const std::string ascii = text.toStdString();
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ScrubTarget> targetAt(const QString& line, int column) {
  std::optional<ScrubTarget> best;
  int bestDistance = 0;
  const int length = static_cast<int>(line.size());
  int i = 0;
  while (i < length) {
    if (!isDigit(line[i])) {
      ++i;
      continue;
    }
    const int digitsStart = i;
    while (i < length && isDigit(line[i])) ++i;
    const int integerEnd = i;
    // A point counts only with a digit after it, so "3." ends after the 3.
    if (i + 1 < length && line[i] == u'.' && isDigit(line[i + 1])) {
      ++i;
      while (i < length && isDigit(line[i])) ++i;
    }
    const int end = i;
    // i already stands past the whole number, so "x2.5" is skipped entirely.
    if (digitsStart > 0 && (line[digitsStart - 1].isLetter() || line[digitsStart - 1] == u'_')) continue;
    const bool negative =
        digitsStart > 0 && line[digitsStart - 1] == u'-' && minusIsSign(line, digitsStart - 1);
    const int start = negative ? digitsStart - 1 : digitsStart;
    const int distance =
        (start <= column && column <= end) ? 0 : std::min(std::abs(start - column), std::abs(end - column));
    if (best && distance >= bestDistance) continue;
    ScrubTarget target;
    target.start = start;
    target.end = end;
    target.text = line.mid(start, end - start);
    // In "12.34" the integer part ends at 2 and the number at 5, giving 5 - 2 - 1 = 2 decimals.
    target.decimals = end > integerEnd ? end - integerEnd - 1 : 0;
    const int integerDigits = integerEnd - digitsStart;
    target.integerWidth = (integerDigits > 1 && line[digitsStart] == u'0') ? integerDigits : 1;
    best = target;
    bestDistance = distance;
  }
  if (!best || bestDistance > kMaxDistance) return std::nullopt;
  if (significantDigits(best->text) > kMaxSignificantDigits) return std::nullopt;
  const std::optional<double> value = parseNumber(best->text);
  if (!value) return std::nullopt;
  best->value = *value;
  return best;
}

double valueAfter(const ScrubTarget& target, double dx, Qt::KeyboardModifiers modifiers) {
  double step = target.decimals == 0 ? 1.0 : std::pow(10.0, -target.decimals);
  if (modifiers & Qt::ShiftModifier) step *= 10;
  if (modifiers & Qt::ControlModifier) step /= 10;
  // With "1.5" and a dx of 20, 20 / 6 rounds to 3 steps of 0.1, giving 1.8.
  const double steps = roundHalfAway(dx / kPixelsPerStep);
  const double value = target.value + steps * step;
  // A whole number stays whole even with Ctrl: from 5, 30 pixels add 5 steps of 0.1, and 5.5
  // becomes 6.
  return target.decimals == 0 ? roundHalfAway(value) : value;
}

QString textFor(const ScrubTarget& target, double value) {
  const QString fixed = fixedDecimals(value, target.decimals);
  if (fixed == fixedDecimals(target.value, target.decimals)) return target.text;
  const bool negative = fixed.startsWith(u'-');
  // The sign is set aside so that the padding goes behind it: "-05" taken to -4 becomes "-04".
  QString magnitude = negative ? fixed.mid(1) : fixed;
  const qsizetype point = magnitude.indexOf(u'.');
  const qsizetype integerDigits = point < 0 ? magnitude.size() : point;
  if (integerDigits < target.integerWidth)
    magnitude.prepend(QString(target.integerWidth - integerDigits, u'0'));
  return negative ? u'-' + magnitude : magnitude;
}

}  // namespace kiv::NumberScrub
