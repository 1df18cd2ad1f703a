/*
 * Calculates with exact rational numbers that carry an error radius, reads such numbers back from
 * the text a result is shown as, and prints them as rounded decimals. A ball holds a midpoint and
 * a radius as GMP rationals, or a NaN or infinity in nonFinite, which then decides the outcome of
 * the arithmetic. shownResultBall tries the possible readings of a text in turn and checks them
 * against the result's double, mostly through nearestDouble. sureDigitsText prints a ball by
 * dropping digits until both ends of its range give the same text.
 */
#include "kiv/app/core/util/rational_ball.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

// Bounds the size of the integers: without it a text as short as "1e999999999" would ask for a
// power of ten with a billion digits.
constexpr long kMaxLiteralExponent = 4000;

mpz_class powerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

mpq_class scaledByTen(const mpq_class& value, long exponent) {
  mpq_class scaled = value;
  if (exponent >= 0) {
    scaled *= mpq_class(powerOfTen(static_cast<unsigned long>(exponent)));
  } else {
    scaled /= mpq_class(powerOfTen(static_cast<unsigned long>(-exponent)));
  }
  scaled.canonicalize();
  return scaled;
}

// |value| rounded to a whole number, ties away from zero.
mpz_class roundedMagnitude(const mpq_class& value) {
  const mpq_class magnitude = abs(value);
  mpz_class whole = magnitude.get_num() / magnitude.get_den();
  // Comparing twice the remainder with the denominator finds the half without leaving whole
  // numbers: 5/2 gives 2 with rest 1, and 2 >= 2 rounds it up to 3.
  const mpz_class twiceRest = 2 * (magnitude.get_num() - whole * magnitude.get_den());
  if (twiceRest >= magnitude.get_den()) ++whole;
  return whole;
}

// The power of ten of the leading digit of a value other than 0.
long decimalExponent(const mpq_class& value) {
  const mpq_class magnitude = abs(value);
  // The digit counts only give an estimate, which the loops below correct: 1/3 starts at 0 and
  // ends at -1. A value of 0 would keep the second loop running forever, so callers have to rule
  // it out.
  long exponent = static_cast<long>(mpz_sizeinbase(magnitude.get_num().get_mpz_t(), 10)) -
                  static_cast<long>(mpz_sizeinbase(magnitude.get_den().get_mpz_t(), 10));
  while (magnitude >= scaledByTen(mpq_class(1), exponent + 1)) ++exponent;
  while (magnitude < scaledByTen(mpq_class(1), exponent)) --exponent;
  return exponent;
}

// Both "," and "." are listed because either may be the decimal point; readShownNumber tests for
// the point first. The three codes are the no-break, narrow no-break and thin spaces.
bool isGroupSeparator(QChar c) {
  return c == u',' || c == u'.' || c == u' ' || c == u'_' || c == u'\'' || c == QChar(0x00A0) ||
         c == QChar(0x202F) || c == QChar(0x2009);
}

// A number as a result shows it: the text with its group separators taken out and `point` as the
// decimal point, and the value of a unit of its last digit. None when it is no such number.
struct ShownNumber {
  mpq_class value;
  mpq_class lastDigit;
};

// The same text can read differently by point: "1.234" is 1.234 with "." and 1234 with ",". A null
// QChar as point leaves dots and commas only their grouping role. Group sizes are not checked.
std::optional<ShownNumber> readShownNumber(const QString& text, QChar point) {
  std::string literal;
  qsizetype at = 0;
  if (at < text.size() && (text[at] == u'-' || text[at] == QChar(0x2212))) {
    literal += '-';
    ++at;
  }
  bool digits = false;
  bool pointSeen = false;
  qsizetype fractionDigits = 0;
  for (; at < text.size(); ++at) {
    const QChar c = text[at];
    if (c.unicode() >= u'0' && c.unicode() <= u'9') {
      literal += static_cast<char>(c.unicode());
      digits = true;
      if (pointSeen) ++fractionDigits;
    } else if (c == point && !pointSeen && digits) {
      literal += '.';
      pointSeen = true;
    } else if (isGroupSeparator(c) && !pointSeen && digits && at + 1 < text.size() &&
               text[at + 1].isDigit()) {
      continue;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    const QString rest = text.mid(at + 1);
    static const QRegularExpression exponentText(QStringLiteral("^[+-]?\\d{1,6}$"));
    // Six digits at most keep toLong in range; decimalLiteral then applies its own, tighter bound.
    if (!exponentText.match(rest).hasMatch()) return std::nullopt;
    literal += 'e' + rest.toStdString();
    exponent = rest.toLong();
    at = text.size();
  }
  if (!digits || at != text.size()) return std::nullopt;
  std::optional<mpq_class> value = decimalLiteral(literal);
  if (!value) return std::nullopt;
  // For "1.25e3" the exponent 3 less 2 fraction digits gives 10, the worth of the final 5 in 1250.
  return ShownNumber{std::move(*value),
                     scaledByTen(mpq_class(1), exponent - static_cast<long>(fractionDigits))};
}

// "-3/4", "1,234/5": two whole numbers with a "/" between them.
std::optional<mpq_class> readShownFraction(const QString& text) {
  const qsizetype slash = text.indexOf(u'/');
  if (slash <= 0) return std::nullopt;
  const std::optional<ShownNumber> top = readShownNumber(text.left(slash).trimmed(), QChar());
  const std::optional<ShownNumber> bottom = readShownNumber(text.mid(slash + 1).trimmed(), QChar());
  // A zero denominator must not reach the GMP division below, and a minus sign is accepted only on
  // the numerator.
  if (!top || !bottom || sgn(bottom->value) <= 0) return std::nullopt;
  mpq_class value = top->value / bottom->value;
  value.canonicalize();
  return value;
}

// The number part of a shown amount: the text without a leading currency sign or a trailing unit.
QString numberPart(const QString& text) {
  // Up to four characters may stand before the number, and the unit after it may hold no digit:
  // "$1,234.50" gives "1,234.50" and "12 km/h" gives "12", but "5 m2" gives an empty string, which
  // readShownNumber refuses.
  static const QRegularExpression number(
      QStringLiteral("^[^\\d\\-\\x{2212}]{0,4}([\\-\\x{2212}]?\\d[\\d.,' _\\x{00A0}\\x{202F}\\x{2009}]*"
                     "(?:[eE][+-]?\\d+)?)(?:\\s*[^\\d\\s][^\\d]*)?$"));
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

}  // namespace

RationalBall::RationalBall(double value) {
  if (std::isfinite(value)) {
    // The double is taken over exactly, so 0.1 becomes the binary fraction it really stores, not
    // 1/10.
    mid = value;
  } else {
    nonFinite = value;
  }
}

double RationalBall::nearest() const {
  return nonFinite ? *nonFinite : nearestDouble(mid);
}

namespace {

// The value past every number that a sum, difference or product of a and b is, when it is one.
std::optional<double> nonFiniteOf(const RationalBall& a, const RationalBall& b,
                                  double (*op)(double, double)) {
  // As soon as one side is not finite, both sides stand in as doubles and the floating-point rules
  // decide: infinity plus 5 stays infinite, infinity minus infinity is NaN.
  if (!a.nonFinite && !b.nonFinite) return std::nullopt;
  RationalBall result(op(a.nearest(), b.nearest()));
  return result.nonFinite ? result.nonFinite : std::optional<double>(std::nan(""));
}

RationalBall withNonFinite(RationalBall ball, std::optional<double> nonFinite) {
  if (nonFinite) return RationalBall(*nonFinite);
  return ball;
}

}  // namespace

RationalBall& RationalBall::operator+=(const RationalBall& other) {
  if (nonFinite || other.nonFinite) return *this = *this + other;
  mid += other.mid;
  radius += other.radius;
  return *this;
}

RationalBall operator+(const RationalBall& a, const RationalBall& b) {
  return withNonFinite({a.mid + b.mid, a.radius + b.radius},
                       nonFiniteOf(a, b, [](double x, double y) { return x + y; }));
}

RationalBall operator-(const RationalBall& a, const RationalBall& b) {
  // Radii add up in a difference too, as the two errors may point in opposite directions: 5±1
  // minus 3±1 is 2±2.
  return withNonFinite({a.mid - b.mid, a.radius + b.radius},
                       nonFiniteOf(a, b, [](double x, double y) { return x - y; }));
}

RationalBall operator*(const RationalBall& a, const RationalBall& b) {
  // The radius is the furthest the product can stray: 10±1 times 20±2 gives 200±42, and 11 times
  // 22 is indeed 242.
  return withNonFinite({a.mid * b.mid, abs(a.mid) * b.radius + abs(b.mid) * a.radius + a.radius * b.radius},
                       nonFiniteOf(a, b, [](double x, double y) { return x * y; }));
}

// count has to be above 0: GMP cannot divide by zero, and a negative count would make the radius
// negative.
RationalBall dividedBy(const RationalBall& ball, long count) {
  if (ball.nonFinite) return RationalBall(*ball.nonFinite / static_cast<double>(count));
  const mpq_class divisor(count);
  RationalBall quotient{ball.mid / divisor, ball.radius / divisor};
  quotient.mid.canonicalize();
  quotient.radius.canonicalize();
  return quotient;
}

// Gathers the digits without their point and moves it by a power of ten afterwards: "-12.5e2" has
// digits 125 and scale 2 - 1 = 1, which gives -1250. The whole text must be used up, so spaces and
// group separators are refused.
std::optional<mpq_class> decimalLiteral(std::string_view text) {
  size_t at = 0;
  // The last test steps over either sign, but only "-" makes it true.
  const bool negative = at < text.size() && (text[at] == '-' || text[at] == '+') && text[at++] == '-';
  std::string digits;
  long fraction = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digits += c;
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const bool minus = at < text.size() && (text[at] == '-' || text[at] == '+') && text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      exponent = exponent * 10 + (text[at] - '0');
      // Checked after each digit, so a long row of exponent digits cannot overflow the long.
      if (exponent > kMaxLiteralExponent) return std::nullopt;
    }
    if (minus) exponent = -exponent;
  }
  if (at != text.size()) return std::nullopt;
  const long scale = exponent - fraction;
  // The lower bound is twice as wide to leave room for fraction digits on top of a negative
  // exponent.
  if (scale > kMaxLiteralExponent || scale < -2 * kMaxLiteralExponent) return std::nullopt;
  // The base is stated because GMP's default would read a leading 0 as octal.
  mpq_class value(mpz_class(digits, 10));
  value = scaledByTen(value, scale);
  if (negative) value = -value;
  return value;
}

// Writes the magnitude as whole * 2^exponent with whole in 53 bits, the precision of a double, and
// rounds once on the exact remainder, a tie going to the even neighbour. Values too large for a
// double become an infinity with their sign.
double nearestDouble(const mpq_class& value) {
  if (sgn(value) == 0) return 0.0;
  const mpz_class num = abs(value.get_num());
  const mpz_class& den = value.get_den();
  // Estimated from the bit lengths, which can leave whole one bit too long; the loops below settle
  // it.
  long exponent = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                  static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2)) - 53;
  mpz_class whole;
  mpz_class divisor;
  mpz_class rest;
  const mpz_class top = mpz_class(1) << 53;
  const auto scaleAt = [&](long e) {
    mpz_class n = num;
    divisor = den;
    if (e >= 0) {
      divisor <<= static_cast<mp_bitcnt_t>(e);
    } else {
      n <<= static_cast<mp_bitcnt_t>(-e);
    }
    mpz_fdiv_qr(whole.get_mpz_t(), rest.get_mpz_t(), n.get_mpz_t(), divisor.get_mpz_t());
  };
  // 2^-1074 is the smallest step a double has, so tiny values keep fewer than 53 bits instead of a
  // lower exponent.
  exponent = std::max(exponent, -1074L);
  if (exponent > 1100) return sgn(value) < 0 ? -HUGE_VAL : HUGE_VAL;
  scaleAt(exponent);
  while (whole >= top) scaleAt(++exponent);
  while (whole < top / 2 && exponent > -1074) scaleAt(--exponent);
  // For 2^53 + 1 the exponent is 1, whole is 2^52 and the rest is exactly half of the divisor;
  // whole is even, so the result is 2^53.
  const int tie = cmp(2 * rest, divisor);
  if (tie > 0 || (tie == 0 && mpz_odd_p(whole.get_mpz_t()))) ++whole;
  // Rounding up can carry into a 54th bit; halving whole and raising the exponent keeps the value
  // the same.
  if (whole == top) {
    whole = top / 2;
    ++exponent;
  }
  // The largest finite double is (2^53 - 1) * 2^971.
  if (exponent > 971) return sgn(value) < 0 ? -HUGE_VAL : HUGE_VAL;
  const double magnitude = std::ldexp(whole.get_d(), static_cast<int>(exponent));
  return sgn(value) < 0 ? -magnitude : magnitude;
}

std::optional<mpq_class> exactDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return mpq_class(value);
}

// decimals indexes the table and so must lie in 0..18. A mantissa of 250 with 2 decimals is
// 250/100, reduced to 5/2; with no decimals the denominator is 1 and there is nothing to reduce.
mpq_class ShortDecimal::value() const {
  static constexpr unsigned long kWholeTens[] = {1UL,
                                                 10UL,
                                                 100UL,
                                                 1000UL,
                                                 10000UL,
                                                 100000UL,
                                                 1000000UL,
                                                 10000000UL,
                                                 100000000UL,
                                                 1000000000UL,
                                                 10000000000UL,
                                                 100000000000UL,
                                                 1000000000000UL,
                                                 10000000000000UL,
                                                 100000000000000UL,
                                                 1000000000000000UL,
                                                 10000000000000000UL,
                                                 100000000000000000UL,
                                                 1000000000000000000UL};
  mpq_class exact;
  mpq_set_si(exact.get_mpq_t(), static_cast<long>(mantissa), kWholeTens[decimals]);
  if (decimals > 0) exact.canonicalize();
  return exact;
}

// A quick reading in machine integers for plain results: "-1,234.50" gives mantissa -123450 with 2
// decimals. It counts only if it leads back to value, so "1,5" shown for 1.5 is read as 15 and
// refused here.
std::optional<ShortDecimal> shownShortDecimal(const QString& shown, double value) {
  const QString text = shown.trimmed();
  qsizetype at = text.startsWith(u'-') ? 1 : 0;
  const bool negative = at == 1;
  uint64_t mantissa = 0;
  int digits = 0;
  int fraction = -1;  // digits after the point; -1 before it
  for (; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    if (c >= u'0' && c <= u'9') {
      // Eighteen digits fit an int64_t and stay within both tables of powers of ten.
      if (++digits > 18) return std::nullopt;
      mantissa = mantissa * 10 + (c - u'0');
      if (fraction >= 0) ++fraction;
    } else if (c == u'.' && fraction < 0 && digits > 0) {
      fraction = 0;
    } else if (c != u',' || fraction >= 0 || digits == 0) {
      return std::nullopt;  // a "," groups digits; the double decides whether the reading holds
    }
  }
  if (digits == 0 || fraction == 0) return std::nullopt;
  const int decimals = std::max(fraction, 0);
  double read = static_cast<double>(mantissa);  // rounded to nearest
  if (decimals > 0) {
    // Beyond 2^53 the mantissa may already have been rounded, and the division would round a
    // second time.
    if (mantissa > (uint64_t{1} << 53)) return std::nullopt;
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    read /= kTens[decimals];  // both exact, so the quotient is rounded once
  }
  if ((negative ? -read : read) != value) return std::nullopt;
  const auto signedMantissa = static_cast<int64_t>(mantissa);
  return ShortDecimal{negative ? -signedMantissa : signedMantissa, decimals};
}

// An unmarked reading is accepted with radius 0 only when its nearest double is value. A text
// marked with U+2248, the "almost equal" sign, gets a unit of its last digit as radius: "≈3.14"
// for 3.14159 becomes 3.14±0.01. If no reading serves, the double itself is used with a small
// radius.
RationalBall shownResultBall(const QString& shown, double value) {
  if (!std::isfinite(value)) return RationalBall(value);
  QString text = shown.trimmed();
  if (const std::optional<ShortDecimal> plain = shownShortDecimal(text, value)) return {plain->value(), 0};
  const bool marked = text.startsWith(QChar(0x2248));
  if (marked) text = text.mid(1).trimmed();
  // Fractions first: "1/2" is no decimal.
  if (const std::optional<mpq_class> fraction = readShownFraction(text);
      fraction && !marked && nearestDouble(*fraction) == value)
    return {*fraction, 0};
  // Most results are a number alone: the text is read as it is before a unit or a sign is looked for.
  const bool plain = readShownNumber(text, u'.') || readShownNumber(text, u',');
  const QString number = plain ? text : numberPart(text);
  std::optional<ShownNumber> fallbackReading;
  // "1,5" for 1.5 reads as 15 with "." and fails the test, then as 1.5 with "," and passes.
  for (const QChar point : {QChar(u'.'), QChar(u',')}) {
    const std::optional<ShownNumber> read = readShownNumber(number, point);
    if (!read) continue;
    if (!marked && nearestDouble(read->value) == value) return {read->value, 0};
    if (marked && abs(read->value - mpq_class(std::isfinite(value) ? value : 0)) <= read->lastDigit)
      return {read->value, read->lastDigit};
    if (marked && !fallbackReading) fallbackReading = read;
  }
  // Marked, its digits are surer than a double that may have lost them.
  if (fallbackReading) return {fallbackReading->value, fallbackReading->lastDigit};
  const std::optional<mpq_class> exact = exactDouble(value);
  if (!exact) return RationalBall(value);
  // Its double, give or take a unit in its last place.
  int exponent = 0;
  // frexp puts the fraction in [0.5, 1), so the last of 53 bits is worth 2^(exponent - 53): for
  // 1.0 the exponent is 1 and the unit 2^-52.
  std::frexp(value, &exponent);
  const mpq_class unit =
      value == 0 ? mpq_class(0) : mpq_class(std::ldexp(1.0, std::max(exponent - 53, -1074)));
  return {*exact, unit};
}

QString exactFixedDecimals(const mpq_class& value, int decimals) {
  decimals = std::clamp(decimals, 0, 40);
  const mpz_class scaled = roundedMagnitude(scaledByTen(value, decimals));
  std::string digits = scaled.get_str();
  // Zeros go in front until one digit is left before the point: 0.05 with 2 decimals is "5", then
  // "005", then "0.05".
  if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  // The sign comes last, so it cannot shift the point, and is dropped when the rounded value is
  // zero.
  if (sgn(value) < 0 && sgn(scaled) != 0) digits.insert(0, 1, '-');
  return QString::fromStdString(digits);
}

QString exactExponentDecimals(const mpq_class& value, int decimals) {
  decimals = std::clamp(decimals, 0, 40);
  long exponent = sgn(value) == 0 ? 0 : decimalExponent(value);
  mpz_class mantissa = roundedMagnitude(scaledByTen(value, decimals - exponent));
  // Rounding carried into one more digit: 9.996 with 2 decimals gives 1000, which becomes 100 with
  // the exponent raised, shown as "1.00e+1".
  if (mantissa == powerOfTen(static_cast<unsigned long>(decimals + 1))) {
    mantissa /= 10;
    ++exponent;
  }
  std::string digits = mantissa.get_str();
  // Only zero is this short; with 2 decimals it becomes "0.00e+0".
  if (digits.size() < static_cast<size_t>(decimals + 1)) digits.insert(0, decimals + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(1, 1, '.');
  if (sgn(value) < 0) digits.insert(0, 1, '-');
  digits += exponent < 0 ? "e-" : "e+";
  digits += std::to_string(std::abs(exponent));
  return QString::fromStdString(digits);
}

// Shows only digits that both ends of the range round to. For 3.14159±0.001 the ends differ with 4
// and 3 decimals and agree on "3.14" with 2. Only mid and radius are read, so the ball has to be
// finite.
QString sureDigitsText(const RationalBall& ball, const std::function<QString(const mpq_class&, int)>& form,
                       int decimals) {
  const mpq_class low = ball.mid - ball.radius;
  const mpq_class high = ball.mid + ball.radius;
  for (int d = decimals; d >= 0; --d) {
    const QString text = form(low, d);
    if (text == form(high, d)) return text;
  }
  // When the ends differ even without decimals, exponent form can drop whole digits too:
  // 123456±100 ends as "1.2e+5".
  for (int d = 15; d >= 0; --d) {
    const QString text = exactExponentDecimals(low, d);
    if (text == exactExponentDecimals(high, d)) return text;
  }
  // Not even the leading digit is sure, so the midpoint is shown with a single digit.
  return exactExponentDecimals(ball.mid, 0);
}

}  // namespace kiv
