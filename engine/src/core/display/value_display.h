#pragma once

#include <cstdint>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The text a user sees for a value under the settings: the result column, variable lists, stream
// summaries and values that built-ins turn into text all pass through here. Every kind has a text,
// so it never fails; streams and records are shown through their elements.
std::string format_value(const Value& value, const EngineConfig& config);

// An exact amount in a unit, as a quantity holding it would show: "10,000,000,000,000,003 km".
std::string exact_quantity_text(const Value& amount, const std::string& unit, const EngineConfig& config);

// An amount's text from the text of its number, "≈" before the whole amount: "≈ 0.5125" in km is
// "≈ 0.5125 km", a leading currency sign stands before the number.
std::string amount_in_unit_text(std::string number_text, const std::string& unit);

// The text of element `index` of a stream, from its exact amount where a unit stream keeps one;
// empty past the end.
std::string stream_element_text(const Stream& stream, uint64_t index, const EngineConfig& config);

}  // namespace kiv
