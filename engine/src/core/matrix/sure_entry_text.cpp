#include "kiv/engine/core/matrix/sure_entry_text.h"

#include <optional>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {

std::string sure_entry_text(const Value::Number& x, std::string written, const EngineConfig& config) {
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  if (!x.inexact()) {
    if (std::optional<std::string> exact = sure_ball_text(ball.get(), config)) return std::move(*exact);
    return written;
  }
  std::string bare = written;
  take_mark(bare);
  if (ball_within_text(ball.get(), bare, config)) {
    // A narrow ball about the number its text writes is taken to be it, as a plain float's is
    // (an eigenvalue 10^-12 of a matrix of balls).
    constexpr slong kSameNumberBits = 100;
    const bool narrow = arb_rel_accuracy_bits(ball.get()) >= kSameNumberBits;
    return narrow && ball_may_equal_text(ball.get(), bare, config) ? bare : written;
  }
  if (std::optional<std::string> sure = sure_digits_text(ball.get(), config)) return std::move(*sure);
  return with_mark(std::move(bare));
}

}  // namespace kiv
