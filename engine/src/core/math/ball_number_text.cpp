#include "kiv/engine/core/math/ball_number_text.h"

#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// The text a float of the midpoint shows unmarked ("-1", "0.5"), where the ball holds the very
// number it writes: exp(πi) is -1 to every bit computed, as sin(π/6) is 0.5.
std::optional<std::string> float_text_within_ball(arb_srcptr x, const EngineConfig& config) {
  const double midpoint = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  if (!std::isnormal(midpoint) || !shows_float_result(midpoint, config)) return std::nullopt;
  std::string text = format_number(midpoint, config);
  if (!ball_within_text(x, text, config) || !ball_may_equal_text(x, text, config)) return std::nullopt;
  return text;
}

// An exact double that is no whole number stands for the decimal it reads as (a typed 0.1), shown
// as any float is; a whole one and any other exact number show their own digits.
std::optional<std::string> exact_float_text(arb_srcptr x, const EngineConfig& config) {
  const double midpoint = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  if (!std::isfinite(midpoint) || arf_cmp_d(arb_midref(x), midpoint) != 0) return std::nullopt;
  if (std::trunc(midpoint) == midpoint || !std::isnormal(midpoint)) return std::nullopt;
  return format_float_result(midpoint, config);
}

}  // namespace

std::optional<std::string> ball_number_text(arb_srcptr x, const EngineConfig& config, bool last_try) {
  if (arb_is_exact(x)) {
    if (std::optional<std::string> text = exact_float_text(x, config)) return text;
  } else if (std::optional<std::string> text = float_text_within_ball(x, config)) {
    // A ball that still holds the number its digits write may be that number: more bits tell.
    if (!last_try) return std::nullopt;
    return text;
  }
  if (std::optional<std::string> text = sure_ball_text(x, config)) return text;
  if (!last_try) return std::nullopt;
  if (std::optional<std::string> text = sure_digits_text(x, config)) return text;
  // Past some million bits of exponent only the wide form has digits to show.
  return with_mark(format_wide_scientific(float_ball_of_arb(x), config));
}

}  // namespace kiv
