#pragma once

#include <cstdint>
#include <string_view>

#include "kiv/codec/calls.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_signature.h"

// The interface hash: computed at compile time from the call declarations of calls.h, so any change
// of a call's id, name, entry, argument types, reply type or error side, or of the fields of a
// record they carry, gives another hash. The engine exports it and the application compares it with
// its own before its first call.

namespace kiv::wire {

constexpr std::string_view entry_token(CallEntry entry) {
  switch (entry) {
    case CallEntry::Sync: return "sync";
    case CallEntry::Async: return "async";
    case CallEntry::Either: return "either";
  }
  return "?";
}

template <class Call>
constexpr void describe_call(WireSignature& signature) {
  signature.number(static_cast<uint64_t>(Call::info.id));
  signature.token(Call::info.name);
  signature.token(entry_token(Call::info.entry));
  signature.token("(");
  WireCodec<typename Call::Args>::describe(signature);
  signature.token(")->");
  WireCodec<typename Call::Reply>::describe(signature);
  signature.token("!");
  if constexpr (kHasErrorSide<Call>) {
    WireCodec<typename Call::Error>::describe(signature);
  } else {
    signature.token("none");
  }
}

template <class... Calls>
constexpr uint32_t interface_hash(CallList<Calls...>) {
  WireSignature signature;
  (describe_call<Calls>(signature), ...);
  return signature.value();
}

inline constexpr uint32_t kInterfaceHash = interface_hash(AllCalls{});

}  // namespace kiv::wire
