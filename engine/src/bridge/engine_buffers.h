#pragma once

#include <cstdint>
#include <vector>

#include "kiv/kiv_core.h"

namespace kiv {

// Byte buffers in the engine's allocator: the argument buffers the application fills and the result
// messages the engine returns. Every live buffer is counted, so tests can see that a call frees
// what it was given and that a freed result leaves nothing behind.

// Zero-filled; null for a negative length.
uint8_t* new_engine_buffer(int32_t length);
// Content kept up to the shorter length, new bytes zero; null (old buffer kept) for a negative length.
uint8_t* resize_engine_buffer(uint8_t* buffer, int32_t old_length, int32_t new_length);
void free_engine_buffer(uint8_t* buffer);

// A result message of exactly the message's size.
KivSyncResult result_buffer(const std::vector<uint8_t>& message);
void free_result_buffer(KivSyncResult result);

// Engine buffers allocated and not yet freed.
int64_t live_engine_buffers();

}  // namespace kiv
