#pragma once

#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/float_ball.h"

namespace kiv {

// Whether every point of a float's ball surely lies strictly inside half a unit of the last digit
// of a display text (marked or not), told from doubles with room for their rounding: most balls lie
// far inside the last digit their double's text writes, and are told so without Arb. False where
// the room is too small to tell (the exact test is then needed), past 2^53 in fixed notation (where
// a text writes digits the double lacks), or for a text that writes no plain number.
bool ball_surely_inside_text(const FloatBall& x, std::string_view text, const EngineConfig& config);

}  // namespace kiv
