#pragma once

#include <QString>

namespace kiv {

// The shortest decimal text that reads back as the same double: positional with at least one
// digit after the point for magnitudes from 1e-6 up to below 1e21 ("2.5", "1000000000000000.0"),
// an exponent with its sign outside that range ("1e+21", "1.5e-7"), and "NaN", "Infinity",
// "-Infinity". Locale-free.
QString shortestDoubleText(double value);

// The digits of a whole value (truncated toward zero) when it equals its rounding and is 0 or
// below limit in magnitude; otherwise shortestDoubleText.
QString wholeOrShortestDoubleText(double value, double limit);

// The value with exactly `decimals` digits after the point, rounded on the double's exact stored
// value with an exact tie going away from zero: 0.125 gives "0.13", 2.675 (stored just below the
// tie) gives "2.67", -0.004 gives "-0.00". Finite values only (empty text otherwise).
QString fixedDecimals(double value, int decimals);

// Exponent notation with `decimals` digits in the mantissa, rounded like fixedDecimals, the
// exponent with its sign and no leading zeros: 1234567 with 2 gives "1.23e+6". Finite values only.
QString exponentDecimals(double value, int decimals);

// The digits grouped by "," in threes from the right, a leading "-" kept in front:
// "-1234567" gives "-1,234,567". Only the text before any "." is grouped.
QString groupThousands(const QString& number);

}  // namespace kiv
