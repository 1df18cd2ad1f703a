/*
 * Picks the wait before an evaluation, testing evaluateOnType first, so with it off neither the
 * configured delay nor the last duration matters.
 */
#include "kiv/app/core/document/typing_delay.h"

namespace kiv {

std::optional<std::chrono::milliseconds> TypingDelayRule::delay(bool evaluateOnType, int debounceDelayMs,
                                                                int64_t lastEvalMicros) {
  if (!evaluateOnType) return kOffTypingDelay;
  if (debounceDelayMs < 1 || lastEvalMicros < kQuickEvaluationMicros) return std::nullopt;
  return std::chrono::milliseconds(debounceDelayMs);
}

}  // namespace kiv
