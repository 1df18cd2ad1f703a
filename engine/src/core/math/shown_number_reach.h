#pragma once

// Where a ball lies against the number a display text writes, told with Arb's binary floats and
// whole numbers: every line of floats asks it, so it makes no rational number and no second text.

#include <arb.h>

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The number a display text writes, as a whole number of units of its last digit and that digit's
// power of ten: "≈ -1,234.50" is -123450 and -2, "5.1847e21" is 51847 and 17. Every digit written
// counts, zeros too: "…020,000" claims its zeros.
struct ShownDigits {
  std::string digits;  // with a leading "-" for a negative number
  long last = 0;
};

// None for a text that writes no number.
std::optional<ShownDigits> read_shown_digits(std::string_view text, const EngineConfig& config);

// How a finite ball lies against the shown number s and half a unit h of its last digit.
struct ShownReach {
  bool within = false;     // every point p has |p - s| <= h
  bool inside = false;     // every point p has |p - s| < h: every point rounds to s, on no tie
  bool may_equal = false;  // s is a point of the ball
  bool meets = false;      // some point p has |p - s| <= h
};

// None for a ball that is not finite or a number past some hundred thousand digits of exponent.
std::optional<ShownReach> reach_of_shown(arb_srcptr x, const ShownDigits& shown);

}  // namespace kiv
