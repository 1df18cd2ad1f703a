#pragma once

#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The text a user sees for a value under the settings: the result column, variable lists, stream
// summaries and values that built-ins turn into text all pass through here. Every kind has a text,
// so it never fails; streams and records are shown through their elements.
std::string format_value(const Value& value, const EngineConfig& config);

}  // namespace kiv
