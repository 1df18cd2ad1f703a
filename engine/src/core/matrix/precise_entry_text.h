#pragma once

#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// An entry of a matrix that keeps its floats, whose midpoint needs more bits than a double's and
// lies within its range, as matrix_to_text writes one: an unsure ball is marked "≈" and writes only
// digits every point of it shows; one known exactly (2^60 + 1 beside π) writes its own digits, not
// its double's.
std::string precise_entry_text(const Value::Number& x, const EngineConfig& config);

}  // namespace kiv
