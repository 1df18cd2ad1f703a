#pragma once

#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The text of an entry of a matrix that keeps its floats, within a double's range, from the text
// written for its double (`written`, marked or not): kept where every point of the entry's ball
// shows it, else only the digits the ball guarantees, marked "≈"; an entry known exactly past a
// double's bits (2^60 + 1 beside π) writes its own digits, not its double's.
std::string sure_entry_text(const Value::Number& x, std::string written, const EngineConfig& config);

}  // namespace kiv
