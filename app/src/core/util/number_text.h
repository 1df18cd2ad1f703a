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

// The value with exactly `decimals` digits after the point (none and no point for 0), rounded on
// its exact binary value with ties away from zero: 0.125 gives "0.13", 2.675 (just below) "2.67".
// A value that rounds to zero has no sign. Locale-free; "NaN", "Infinity" and "-Infinity" for
// values that are not finite.
QString fixedDecimals(double value, int decimals);

}  // namespace kiv
