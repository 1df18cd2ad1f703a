#pragma once

#include <optional>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// sum, min, max and median of plain arguments of which one lies past a double's exponent range
// (10^400, 10^-400, 10^400·π): the double fold would see an infinity or a zero there, so these fold
// the floats that keep such values. None when no argument lies past the range or one is no plain
// number (a quantity keeps the double fold and its unit rule).

// The sum, a float kept past the range.
std::optional<EvalResult> wide_sum(const std::vector<Value>& arguments);

// The smallest or largest argument, as it was given where it is exact (max(π, 10^400) is 10^400).
std::optional<Value> wide_extreme(const std::vector<Value>& arguments, bool largest);

// The middle argument, as wide_extreme gives it, or the mean of the two middle ones.
std::optional<EvalResult> wide_median(const std::vector<Value>& arguments);

}  // namespace kiv
