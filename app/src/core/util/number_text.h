#pragma once

#include <QString>
#include <optional>

namespace kiv {

// The shortest decimal text that reads back as the same double: positional with at least one
// digit after the point for magnitudes from 1e-6 up to below 1e21 ("2.5", "1000000000000000.0"),
// an exponent with its sign outside that range ("1e+21", "1.5e-7"), and "NaN", "Infinity",
// "-Infinity". Locale-free.
QString shortestDoubleText(double value);

// The digits of a whole value (truncated toward zero) when it equals its rounding and is 0 or
// below limit in magnitude; otherwise shortestDoubleText.
QString wholeOrShortestDoubleText(double value, double limit);

// The digits of a whole number as a result shows it in full ("-9,007,199,254,740,993", grouped in
// threes by any one separator, or not grouped), when value is that number's nearest double: an exact
// integer keeps every digit the double would lose. None for any other text.
std::optional<QString> shownWholeDigits(const QString& shown, double value);

// Fixed-point text with exactly `decimals` digits after the point (none and no point for 0),
// rounded on the exact binary value with ties away from zero: 2.675 (really 2.67499…) gives "2.67",
// 0.125 gives "0.13", -5 gives "-5.00"; a value that rounds to zero has no sign. Locale-free.
// Magnitudes of 1e21 and more give shortestDoubleText, as do NaN and the infinities. decimals is
// clamped to 0..340.
QString fixedDecimals(double value, int decimals);

// The double a whole text spells ("-1", "+2.5", ".5", "1e3", "inf", "nan"), read locale-free;
// none for anything else, leading or trailing spaces included.
std::optional<double> readDouble(const QString& text);

// Exponent notation with `decimals` digits in the mantissa, rounded like fixedDecimals, the
// exponent with its sign and no leading zeros: 1234567 with 2 gives "1.23e+6". Finite values only.
QString exponentDecimals(double value, int decimals);

// The digits grouped by "," in threes from the right, a leading "-" kept in front:
// "-1234567" gives "-1,234,567". Only the text before any "." is grouped.
QString groupThousands(const QString& number);

}  // namespace kiv
