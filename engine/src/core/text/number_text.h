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

}  // namespace kiv
