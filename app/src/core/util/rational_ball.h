#pragma once

#include <gmpxx.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kiv {

// A number the window computes with itself (a sum of results, a determinant): a rational midpoint
// and a radius that bounds how far the true value may lie from it; radius 0 is an exact value.
struct RationalBall {
  mpq_class mid;
  mpq_class radius;
  // A value past every number (an infinity, or NaN), which mid and radius do not hold.
  std::optional<double> nonFinite;

  RationalBall() = default;
  RationalBall(mpq_class middle, mpq_class bound) : mid(std::move(middle)), radius(std::move(bound)) {}
  // Exactly that double (so that a double known to be exact converts without ceremony).
  RationalBall(double value);  // NOLINT(google-explicit-constructor)

  bool isExact() const { return !nonFinite && sgn(radius) == 0; }
  // The double nearest to the midpoint, or the value past every number.
  double nearest() const;
  RationalBall& operator+=(const RationalBall& other);
  friend bool operator==(const RationalBall& a, const RationalBall& b) {
    return a.mid == b.mid && a.radius == b.radius && a.nonFinite == b.nonFinite;
  }
};

RationalBall operator+(const RationalBall& a, const RationalBall& b);
RationalBall operator-(const RationalBall& a, const RationalBall& b);
RationalBall operator*(const RationalBall& a, const RationalBall& b);
// The ball divided by a whole number above 0.
RationalBall dividedBy(const RationalBall& ball, long count);

// The exact value of a decimal literal: an optional sign, digits with an optional point, and an
// optional exponent ("-12.5e3", ".5", "7."). None for anything else, and for an exponent past
// ±4000, whose value is not worth holding whole.
std::optional<mpq_class> decimalLiteral(std::string_view text);

// The double nearest to the value (ties to even), ±infinity past the double range.
double nearestDouble(const mpq_class& value);

// The exact value of a double, none for NaN and the infinities.
std::optional<mpq_class> exactDouble(double value);

// A number of at most 18 digits, mantissa × 10^-decimals: what most results show, held small.
struct ShortDecimal {
  int64_t mantissa = 0;
  int decimals = 0;

  mpq_class value() const;
};

// The plain number a result shows ("-1,234.5", "9007199254740993": digits grouped by "," and a
// "." point, at most 18 digits) when its digits give the double; none for any other text.
std::optional<ShortDecimal> shownShortDecimal(const QString& shown, double value);

// What a line's result is worth, from the text it is shown as and its nearest double: the number
// the text spells (grouped in threes by any separator, with "." or "," as the decimal point, in
// e-notation, or as a fraction) when the double is that number's nearest, exactly; with "≈" in
// front, the number it spells give or take a unit of its last digit. Any other text (a unit, a
// rounded display) gives the double, give or take a unit in its last place.
RationalBall shownResultBall(const QString& shown, double value);

// Fixed-point text of an exact value with exactly `decimals` digits after the point (0..40), ties
// away from zero, no sign on a value that rounds to zero: 2.675 gives "2.68" (it is exact here).
QString exactFixedDecimals(const mpq_class& value, int decimals);
// Exponent notation with `decimals` digits in the mantissa (0..40), ties away from zero, the
// exponent with its sign and no leading zeros: 1234567 with 2 gives "1.23e+6"; 0 gives "0.00e+0".
QString exactExponentDecimals(const mpq_class& value, int decimals);

// The text of an inexact ball that holds only digits it is sure of: the first of `forms`, tried
// at `decimals` down to 0, that writes both ends of the ball alike; then exponent notation with
// as many mantissa digits as are sure (at least one). Without "≈", which the caller adds.
QString sureDigitsText(const RationalBall& ball, const std::function<QString(const mpq_class&, int)>& form,
                       int decimals);

}  // namespace kiv
