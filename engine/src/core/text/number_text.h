#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// Locale-free text <-> double. Accepts an optional sign (a leading "+" too), digits with an optional
// point and exponent, and the words inf, infinity and nan in any letter case. No surrounding spaces;
// the whole text must be consumed.
std::optional<double> parse_double(std::string_view text);

// The shortest text that reads back as the same double ("0.1", "1e+20", "inf", "-inf", "nan").
std::string shortest_double_text(double value);

// Fixed notation with exactly `places` digits after the point: the decimal nearest to the double's
// binary value, a leading "-" when negative, no exponent, no point when places is 0 ("1234.5000",
// "100000000000000000000"). Non-finite values give "nan", "inf", "-inf". Places are taken
// between 0 and 1100, past which a double has no non-zero digit.
std::string fixed_double_text(double value, int places);

// The shortest text in fixed notation that reads back as the same double: the digits the double
// holds and no more ("1234567.891", "0.0001", "100000000000000000000"). Non-finite values give
// "nan", "inf", "-inf".
std::string shortest_fixed_double_text(double value);

// Scientific notation with one digit before the point and exactly `places` after it, as the C
// library writes it: "1.2345e+04", "1e-04". Non-finite values give "nan", "inf", "-inf".
std::string scientific_double_text(double value, int places);

}  // namespace kiv
