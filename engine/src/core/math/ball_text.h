#pragma once

#include <arb.h>

#include <optional>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The text of a real ball as the display shows a number known exactly (format_rational_rounded),
// where every point of the ball shows the same text: marked "≈" unless the ball is a single number
// whose digits are all shown. None where the ball is too wide for the places.
std::optional<std::string> sure_ball_text(arb_srcptr x, const EngineConfig& config);

// The digits of a ball that stay when it is too wide for the places: fewer places, then fewer
// significant digits, always marked; "≈ 0" for a ball about zero that no digit settles.
std::string sure_digits_text(arb_srcptr x, const EngineConfig& config);

}  // namespace kiv
