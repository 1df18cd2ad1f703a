#pragma once

#include <array>
#include <cstdint>

#include "kiv/codec/calls.h"
#include "kiv/codec/interface_hash.h"

// The call table: one row per declaration of calls.h, in id order. The engine's dispatch finds a
// call by id here; the tests check the numbering against it.

namespace kiv::wire {

template <class... Calls>
constexpr std::array<CallInfo, sizeof...(Calls)> call_infos(CallList<Calls...>) {
  return {Calls::info...};
}

inline constexpr auto kCalls = call_infos(AllCalls{});

constexpr bool numbered_in_order(const auto& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (static_cast<size_t>(table[i].id) != i + 1) return false;
  }
  return true;
}
static_assert(numbered_in_order(kCalls), "the calls are numbered 1, 2, ... in the order of AllCalls");

// The row of a call id; null for an id outside the table.
constexpr const CallInfo* find_call(int32_t id) {
  if (id < 1 || static_cast<size_t>(id) > kCalls.size()) return nullptr;
  return &kCalls[static_cast<size_t>(id) - 1];
}

}  // namespace kiv::wire
