#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Every zone is a fixed offset in minutes east of UTC: there are no daylight-saving rules, and the
// summer-time abbreviations are names of their own.

// The offset of a zone abbreviation or city name. Letter case, surrounding white space and every
// space or underscore inside are ignored, so "New York", "new_york" and "NEWYORK" agree; anything
// else must match exactly ("Asia/Tokyo" and "Los-Angeles" name nothing). Never fails.
std::optional<int32_t> parse_time_zone(std::string_view text);

// "Unknown target timezone or city: '…'" with the target as given.
EvalError unknown_zone(std::string_view target);

// The same clock time in the target zone. The label becomes `target` exactly as given; the second
// is kept; no date is carried, so crossing midnight only wraps the clock. An unknown target fails
// with "Unknown target timezone or city: '…'".
Result<Value::ZonedTime> convert_to_zone(const Value::ZonedTime& time, std::string_view target);

}  // namespace kiv
