#pragma once

#include <arb.h>

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/shown_number_reach.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/float_ball.h"

namespace kiv {

// The text of a real ball as the display shows a number known exactly (format_rational_rounded),
// where every point of the ball shows the same text: marked "≈" unless the ball is a single number
// whose digits are all shown. None where the ball is too wide for the places.
std::optional<std::string> sure_ball_text(arb_srcptr x, const EngineConfig& config);

// The digits of a ball that stay when it is too wide for the places: fewer places, then fewer
// significant digits, always marked; "≈ 0" for a ball about zero that no digit settles. None for a
// ball not finite or past some million bits of exponent.
std::optional<std::string> sure_digits_text(arb_srcptr x, const EngineConfig& config);

// How many digits a midpoint held past its double shows where its double's text, within a double's
// whole numbers, writes fewer than the places: those of the text (a float result), or every place
// its ball settles (an amount).
enum class BallDigits { DoubleText, EveryPlace };

// The text of a float that is a ball (unsure, or held past its double) from `text`, the text
// written for its double, marked or not: that text, marked, where every point of the ball shows it; else the
// digits the ball guarantees. An exact float held past its double shows its own digits; an exact double shows
// `text` as written.
std::string float_ball_text(const FloatBall& x, std::string text, const EngineConfig& config,
                            BallDigits digits = BallDigits::DoubleText);

// Whether every point of a finite ball rounds to a text format_number wrote ("≈ 0.011",
// "≈ 10,686,474,581,524.463", "≈ -5.1847e21"): it lies within half a unit of the text's last
// digit; false while the ball is too wide to tell, or for a text that writes no number.
// `on_tie` also takes a ball about the point halfway between two texts: its value is that tie.
bool ball_within_text(arb_srcptr x, std::string_view text, const EngineConfig& config, bool on_tie = false);

// How a finite ball lies against the number a display text writes and its last digit; none for a
// text that writes no number.
std::optional<ShownReach> ball_reach_of_text(arb_srcptr x, std::string_view text, const EngineConfig& config);

// Whether the number a display text writes lies in the ball: the ball's value may be that number.
bool ball_may_equal_text(arb_srcptr x, std::string_view text, const EngineConfig& config);

}  // namespace kiv
