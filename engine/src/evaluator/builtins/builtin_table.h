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

struct BuiltinEntry {
  std::string_view name;  // lower-case; each alias has a row of its own
  BuiltinHandler handler;
  ArgCount count;
  // A float the built-in answers may be its value rounded (a transcendental function, a numerical
  // method): it is inexact wherever a step of the call rounded.
  bool approximates = false;
};

inline constexpr bool kApproximates = true;

// Every built-in name, one row per name, in the order of their families.
std::span<const BuiltinEntry> builtin_table();

// The row of a lower-cased name, matched byte for byte; null when there is none.
const BuiltinEntry* find_builtin(std::string_view lowered_name);

// The count check of a row: the message to answer with, or nothing when the count is accepted.
std::optional<EvalError> check_arg_count(const BuiltinEntry& entry, std::string_view typed_name,
                                         size_t given);

}  // namespace kiv
