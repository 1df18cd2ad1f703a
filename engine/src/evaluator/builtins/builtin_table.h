#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {

using BuiltinHandler = EvalResult (*)(const BuiltinCall& call);

// How many arguments a built-in takes, checked before any argument is evaluated.
struct ArgCount {
  static constexpr uint32_t kUnbounded = UINT32_MAX;
  uint32_t min = 0;
  uint32_t max = kUnbounded;
  // The built-in's own text for a count out of range; when null, a fixed count answers with
  // arity_error's text and any count is accepted otherwise.
  const char* message = nullptr;
};

constexpr ArgCount exactly(uint32_t n) {
  return {n, n, nullptr};
}
constexpr ArgCount exactly(uint32_t n, const char* message) {
  return {n, n, message};
}
constexpr ArgCount between(uint32_t min, uint32_t max, const char* message) {
  return {min, max, message};
}
constexpr ArgCount at_least(uint32_t min, const char* message) {
  return {min, ArgCount::kUnbounded, message};
}
constexpr ArgCount any_count() {
  return {};
}

// Every float a built-in answers is inexact where an argument was. Beyond that:
enum class FloatResult : uint8_t {
  Plain,
  // The value may be rounded (a transcendental function, a numerical method): the float is inexact
  // wherever a step of the call rounded.
  Approximates,
  // The result is computed as a ball from its arguments' balls (sums, means, medians and extremes):
  // its radius already bounds what their errors leave unsure, and nothing is added to it.
  Bounded,
};

struct BuiltinEntry {
  std::string_view name;  // lower-case; each alias has a row of its own
  BuiltinHandler handler;
  ArgCount count;
  // What the built-in's float result owes to rounding beyond its arguments' (see FloatResult).
  FloatResult float_result = FloatResult::Plain;
};

inline constexpr FloatResult kApproximates = FloatResult::Approximates;
inline constexpr FloatResult kBounded = FloatResult::Bounded;

// Every built-in name, one row per name, in the order of their families.
std::span<const BuiltinEntry> builtin_table();

// The row of a lower-cased name, matched byte for byte; null when there is none.
const BuiltinEntry* find_builtin(std::string_view lowered_name);

// The count check of a row: the message to answer with, or nothing when the count is accepted.
std::optional<EvalError> check_arg_count(const BuiltinEntry& entry, std::string_view typed_name,
                                         size_t given);

}  // namespace kiv
