/*
 * Writes one kept float by trying texts in order: its exact digits, its double's digits, then the
 * digits its ball guarantees.
 */
#include "kiv/engine/core/matrix/precise_entry_text.h"

#include <cmath>
#include <optional>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {

std::string precise_entry_text(const Value::Number& x, const EngineConfig& config) {
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  if (!x.inexact()) {
    if (std::optional<std::string> exact = sure_ball_text(ball.get(), config)) return std::move(*exact);
  }
  std::string text = std::fabs(x.value) >= kShortestDigitsLimit ? format_scientific(x.value, config)
                                                                : format_float_result(x.value, config);
  // The ball is compared with bare digits, so the mark comes off here and with_mark restores it on
  // return.
  take_mark(text);
  if (ball_within_text(ball.get(), text, config)) return with_mark(std::move(text));
  if (std::optional<std::string> sure = sure_digits_text(ball.get(), config)) return std::move(*sure);
  // Last resort: the double's digits stand, marked, although the ball did not confirm them.
  return with_mark(std::move(text));
}

}  // namespace kiv
