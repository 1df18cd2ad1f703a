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

// A delta call through the bridge; answers the version of its answer and its size.
inline std::pair<uint64_t, size_t> delta_through_bridge(const std::string& text, const std::string& scope,
                                                        uint64_t known_version) {
  const std::vector<uint8_t> arguments = delta_arguments(text, scope, known_version);
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  KivSyncResult result =
      kiv::dispatch_sync_call(static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentDelta),
                              kiv::ArgumentMessage{buffer, length, length});
  if (result.data == nullptr || result.data[0] != 0) throw std::runtime_error("evaluation call failed");
  const std::pair<uint64_t, size_t> answer{answer_version(result.data), static_cast<size_t>(result.length)};
  kiv::free_result_buffer(result);
  return answer;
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
  const std::vector<uint8_t> arguments = out.take();
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  KivSyncResult result =
      kiv::dispatch_sync_call(static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentSplice),
                              kiv::ArgumentMessage{buffer, length, length});
  // Status 0, then the presence byte of the delta.
  if (result.data == nullptr || result.length < 2 || result.data[0] != 0 || result.data[1] != 1)
    throw std::runtime_error("splice call failed");
  const std::pair<uint64_t, size_t> answer{answer_version(result.data + 1),
                                           static_cast<size_t>(result.length)};
  kiv::free_result_buffer(result);
  return answer;
}

}  // namespace kiv::bench
