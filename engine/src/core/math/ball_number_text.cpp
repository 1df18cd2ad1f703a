#include "kiv/engine/core/math/ball_number_text.h"

#include <charconv>
#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// The 15 significant digits every double holds, as text.
std::string fifteen_digits(double x) {
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
  (void)ec;  // 40 characters hold fifteen digits and any exponent
  return std::string(buffer, end);
}

// The text a float of the midpoint shows unmarked ("-1", "0.5", "1.0000e-13"), where every point of
// the ball has the same 15 significant digits as that float: the digits a float is shown by.
std::optional<std::string> float_text_within_ball(arb_srcptr x, const EngineConfig& config) {
  const double midpoint = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  if (!std::isnormal(midpoint) || !shows_float_result(midpoint, config)) return std::nullopt;
  std::string text = format_number(midpoint, config);
  if (!shows_text(midpoint, text, config)) return std::nullopt;
  arf_t bound;
  arf_init(bound);
  arb_get_lbound_arf(bound, x, 53);
  const double low = arf_get_d(bound, ARF_RND_DOWN);
  arb_get_ubound_arf(bound, x, 53);
  const double high = arf_get_d(bound, ARF_RND_UP);
  arf_clear(bound);
  const std::string digits = fifteen_digits(midpoint);
  if (fifteen_digits(low) != digits || fifteen_digits(high) != digits) return std::nullopt;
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
    return text;
  }
  if (std::optional<std::string> text = sure_ball_text(x, config)) return text;
  if (!last_try) return std::nullopt;
  if (std::optional<std::string> text = sure_digits_text(x, config)) return text;
  // Past some million bits of exponent only the wide form has digits to show.
  return with_mark(format_wide_scientific(float_ball_of_arb(x), config));
}

}  // namespace kiv
