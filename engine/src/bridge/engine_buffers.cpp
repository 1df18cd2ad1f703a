#include "kiv/engine/bridge/engine_buffers.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kiv {
namespace {

std::atomic<int64_t> live_buffers{0};

// A counted buffer of `length` bytes, zero-filled or left as allocated. An allocation of 0 bytes
// may answer null; a zero-length buffer is still a buffer the caller hands back.
uint8_t* counted_buffer(size_t length, bool zeroed) {
  const size_t bytes = length > 0 ? length : 1;
  auto* buffer = static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
  if (buffer) live_buffers.fetch_add(1, std::memory_order_relaxed);
  return buffer;
}

}  // namespace

uint8_t* new_engine_buffer(int32_t length) {
  if (length < 0) return nullptr;
  return counted_buffer(static_cast<size_t>(length), true);
}

uint8_t* resize_engine_buffer(uint8_t* buffer, int32_t old_length, int32_t new_length) {
  if (new_length < 0) return nullptr;
  if (!buffer) return new_engine_buffer(new_length);
  auto* resized =
      static_cast<uint8_t*>(std::realloc(buffer, new_length > 0 ? static_cast<size_t>(new_length) : 1));
  if (!resized) return nullptr;
  if (old_length < 0) old_length = 0;
  if (new_length > old_length) {
    std::memset(resized + old_length, 0, static_cast<size_t>(new_length - old_length));
  }
  return resized;
}

void free_engine_buffer(uint8_t* buffer) {
  if (!buffer) return;
  std::free(buffer);
  live_buffers.fetch_sub(1, std::memory_order_relaxed);
}

KivSyncResult result_buffer(const std::vector<uint8_t>& message) {
  // The length crosses as a signed 32-bit count: a longer message has no buffer.
  if (message.size() > static_cast<size_t>(INT32_MAX)) return KivSyncResult{nullptr, 0};
  // Not zero-filled: the message overwrites it whole.
  uint8_t* data = counted_buffer(message.size(), false);
  if (!data) return KivSyncResult{nullptr, 0};
  if (!message.empty()) std::memcpy(data, message.data(), message.size());
  return KivSyncResult{data, static_cast<int32_t>(message.size())};
}

void free_result_buffer(KivSyncResult result) {
  free_engine_buffer(result.data);
}

int64_t live_engine_buffers() {
  return live_buffers.load(std::memory_order_relaxed);
}

}  // namespace kiv
