#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kiv {

// How long after a keystroke a sheet is evaluated; none means at once. With evaluate-on-type
// off a keystroke is still evaluated, after kOffTypingDelay. A sheet that evaluated quickly last
// time (under kQuickEvaluationMicros) is evaluated at once whatever the configured delay.
struct TypingDelayRule {
  static constexpr std::chrono::milliseconds kOffTypingDelay{700};
  static constexpr int64_t kQuickEvaluationMicros = 6000;

  static std::optional<std::chrono::milliseconds> delay(bool evaluateOnType, int debounceDelayMs,
                                                        int64_t lastEvalMicros);
};

}  // namespace kiv
