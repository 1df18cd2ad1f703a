#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kiv {

// How long after a keystroke a sheet is evaluated; none means at once. With evaluate-on-type
// off a keystroke is still evaluated, after offTypingDelay. A sheet that evaluated quickly last
// time (under quickEvaluationMicros) is evaluated at once whatever the configured delay.
struct TypingDelayRule {
  static constexpr std::chrono::milliseconds offTypingDelay{700};
  static constexpr int64_t quickEvaluationMicros = 6000;

  static std::optional<std::chrono::milliseconds> delay(bool evaluateOnType, int debounceDelayMs,
                                                        int64_t lastEvalMicros);
};

}  // namespace kiv
