#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// Pieces shared by the number formatters.

inline constexpr double kDisplayDegreesPerRadian = 57.29577951308232;

// Magnitudes below this print as plain integers when they have no fraction.
inline constexpr double kIntegerDisplayLimit = 1e15;

// The settings' decimal places, capped at 12: doubles carry no more that are worth showing.
unsigned display_places(const EngineConfig& config);

// True for a finite x without fractional part below kIntegerDisplayLimit in magnitude.
bool is_display_integer(double x);

// True when the finite x is a whole multiple of 2^-p, so that its exact decimal expansion has at
// most p digits after the point and rounding it to p places cannot change it.
bool has_at_most_decimals(double x, unsigned p);

// The significant digits a double holds for certain, whatever computation produced it.
inline constexpr int kFloatSignificantDigits = 15;

// At or above this magnitude every double is a whole number whose binary value has more digits
// than the double holds.
inline constexpr double kShortestDigitsLimit = 9007199254740992.0;  // 2^53

// The digits of a whole double, sign included and no separators: the significant digits of its
// shortest round-trip form and zeros after them.
std::string shortest_whole_text(double x);

// The whole number x (at least 2^53 in magnitude) written with the significant digits of its
// shortest round-trip form and zeros after them: 1e23 is 100000000000000000000000, not the
// binary value 99999999999999991611392. Grouped with `separator` as the integers of the 64-bit
// range are (x from -2^63 up to, not including, 2^63); plain digits beyond that range.
std::string shortest_whole_grouped(double x, std::string_view separator);

// From this magnitude on a float is shown in scientific notation.
inline constexpr double kWholeFloatDigitsLimit = 1e21;

// A whole float as the display shows it: every digit of the whole number it holds (2^60 is
// 1,152,921,504,606,846,976), grouped with `separator` at any length.
std::string whole_float_grouped(double x, std::string_view separator);

// Whether a value of this magnitude whose digits the places cut is shown in scientific notation:
// one too small for the default four places is, at every setting, so that more places never show
// fewer of its digits (π·10^-12 is 3.1416e-12 at four places and 3.141592653590e-12 at fifteen,
// not 0.000000000003).
bool cut_small_value_in_scientific(double magnitude, unsigned places);

// The places of the scientific notation that shows a non-zero value the settings' places round to
// zero. Below the default four places a value those show in fixed notation gets one digit, the
// fewest it shows at any setting from there on (π/1000 is 0.003 at three places), so that fewer
// places never show more of its digits: 3e-3 at two places, not 3.14e-3.
unsigned places_of_rounded_away(double magnitude, unsigned places);

// 10^p as a double; exact up to 10^22.
double power_of_ten(unsigned p);

// The magnitude's digits with `separator` inserted whole between groups of three, "-" in front
// when `negative`; no grouping for an empty separator.
std::string format_magnitude_grouped(uint64_t magnitude, bool negative, std::string_view separator);

// The magnitude of n as an unsigned number (the most negative n has no signed magnitude).
uint64_t magnitude_of(int64_t n);

// Drops trailing "0"s and then a trailing "." from a text that has a point; leaves others whole.
void trim_fraction_zeros(std::string& text);

// The text as a signed 64-bit integer: an optional sign and decimal digits only, no overflow.
std::optional<int64_t> read_i64(std::string_view text);

}  // namespace kiv
