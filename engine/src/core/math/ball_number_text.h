#pragma once

// The text of one real ball as a result shows it, for the core sources that show balls. It includes
// Arb's header: no header of a layer above includes this one.

#include <arb.h>

#include <optional>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The digits of x that its ball guarantees, "≈" before them unless x is exact and shown whole; the
// text its midpoint's float shows, unmarked, where the ball holds the very number it writes
// (sin(π/6) is 0.5 to every bit computed). Before the last try (more bits may follow), none while
// the ball is too wide for the places or still holds that number; at the last, only its sure
// digits.
std::optional<std::string> ball_number_text(arb_srcptr x, const EngineConfig& config, bool last_try);

}  // namespace kiv
