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

// value in fixed-point with exactly `decimals` digits after the point (none for 0), rounded to the
// nearest with a tie going away from zero on the exact value of the double: 0.125 gives "0.13",
// 2.675 (stored just below) gives "2.67". Magnitudes of 1e21 or more take shortestDoubleText's
// exponent form; "NaN", "Infinity" and "-Infinity" for the special values. Locale-free.
QString fixedDecimals(double value, int decimals);

}  // namespace kiv
