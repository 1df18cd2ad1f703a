#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/call_table.h"
#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"

namespace kiv::bridge_test {

using Bytes = std::vector<uint8_t>;

// Encodes arguments in wire order: args(std::string("x"), uint64_t{3}).
template <class... Args>
Bytes args(const Args&... values) {
  wire::WireWriter out;
  (wire::wire_write(out, values), ...);
  return out.take();
}

// An argument message in a fresh engine buffer, as the application sends one; `spare` bytes of
// capacity beyond the data are allowed.
inline ArgumentMessage engine_arguments(const Bytes& bytes, int32_t spare = 0) {
  int32_t length = static_cast<int32_t>(bytes.size());
  uint8_t* buffer = new_engine_buffer(length + spare);
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return ArgumentMessage{buffer, length + spare, length};
}

inline Bytes call(int32_t id, const Bytes& arguments = {}) {
  return sync_call_message(id, engine_arguments(arguments));
}
inline Bytes call(wire::CallId id, const Bytes& arguments = {}) {
  return call(static_cast<int32_t>(id), arguments);
}

// The status byte of a result message and a reader over its payload.
struct Answer {
  explicit Answer(Bytes message)
      : bytes(std::move(message)), payload(bytes.data() + 1, bytes.empty() ? 0 : bytes.size() - 1) {}
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  uint8_t status() const { return bytes.at(0); }
  template <class T>
  T read() {
    return wire::wire_read<T>(payload);
  }
  bool fully_read() const { return payload.remaining() == 0; }

  Bytes bytes;
  wire::WireReader payload;
};

// The text of a panic answer; "<status N>" when the answer is not a panic.
inline std::string panic_text(const Bytes& message) {
  Answer answer(message);
  if (answer.status() != static_cast<uint8_t>(wire::ResultStatus::Panic)) {
    return "<status " + std::to_string(answer.status()) + ">";
  }
  return answer.read<std::string>();
}

}  // namespace kiv::bridge_test
