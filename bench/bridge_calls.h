#pragma once

// The application's evaluation calls made through the bridge, as the benchmarks and the scaling
// guard make them.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"

namespace kiv::bench {

inline std::vector<uint8_t> delta_arguments(const std::string& text, const std::string& scope,
                                            uint64_t known_version) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  kiv::wire::wire_write(out, known_version);
  return out.take();
}

// The version a delta answer names: the first field after the status byte.
inline uint64_t answer_version(const uint8_t* message) {
  uint64_t version = 0;
  std::memcpy(&version, message + 1, sizeof version);
  return version;
}

// One call through the bridge: the answer's bytes are handed to `read` before they are freed. A call
// that fails throws.
template <class Read>
auto call_through_bridge(kiv::wire::CallId call, const std::vector<uint8_t>& arguments, Read read) {
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  KivSyncResult result =
      kiv::dispatch_sync_call(static_cast<int32_t>(call), kiv::ArgumentMessage{buffer, length, length});
  struct Freed {
    KivSyncResult& result;
    ~Freed() { kiv::free_result_buffer(result); }
  } freed{result};
  if (result.data == nullptr || result.length < 1 || result.data[0] != 0)
    throw std::runtime_error("bridge call failed");
  return read(result.data, static_cast<size_t>(result.length));
}

// A delta call through the bridge; answers the version of its answer and its size.
inline std::pair<uint64_t, size_t> delta_through_bridge(const std::string& text, const std::string& scope,
                                                        uint64_t known_version) {
  return call_through_bridge(kiv::wire::CallId::EvaluateDocumentDelta,
                             delta_arguments(text, scope, known_version),
                             [](const uint8_t* data, size_t size) {
                               return std::pair<uint64_t, size_t>{answer_version(data), size};
                             });
}

// A splice call through the bridge against the version the engine holds; answers the version of
// its answer and its size.
inline std::pair<uint64_t, size_t> splice_through_bridge(const std::string& scope, uint64_t version,
                                                         uint64_t start, uint64_t removed,
                                                         const std::string& inserted) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, scope);
  kiv::wire::wire_write(out, version);
  kiv::wire::wire_write(out, start);
  kiv::wire::wire_write(out, removed);
  kiv::wire::wire_write(out, inserted);
  return call_through_bridge(kiv::wire::CallId::EvaluateDocumentSplice, out.take(),
                             [](const uint8_t* data, size_t size) {
                               // Status 0, then the presence byte of the delta.
                               if (size < 2 || data[1] != 1) throw std::runtime_error("splice call failed");
                               return std::pair<uint64_t, size_t>{answer_version(data + 1), size};
                             });
}

}  // namespace kiv::bench
