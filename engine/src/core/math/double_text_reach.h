#pragma once

#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/float_ball.h"

namespace kiv {

// Where a float's ball lies against the number a display text writes (marked or not), told from
// doubles with room for their rounding: most balls lie far inside the last digit their double's
// text writes, and far from the very number it writes, and are told so without Arb. Each is false
// where the room is too small to tell (the exact test is then needed), past 2^53 in fixed notation
// (where a text writes digits the double lacks), for a text that writes no plain number, or where
// the rounding rule is no rule to the nearest.
struct DoubleTextReach {
  bool inside = false;  // every point lies strictly inside half a unit of the text's last digit
  bool apart = false;   // no point is the number the text writes
};
// With `every_place`, a text in fixed notation that writes fewer digits than the places (trailing
// zeros dropped) is measured against the last of the places: inside, every point shows that text
// at every place.
DoubleTextReach double_text_reach(const FloatBall& x, std::string_view text, const EngineConfig& config,
                                  bool every_place = false);

}  // namespace kiv
