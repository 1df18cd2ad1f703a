/*
 * Decodes one call's arguments through a bounded reader, with the reads first and finish() last. A
 * failure at either stage runs the panic hook and is rethrown, which leaves the buffer to the
 * destructor. A passed end check frees it at once.
 */
#include "kiv/engine/bridge/call_arguments.h"

#include <string>

#include "kiv/codec/wire_error.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// A null buffer or a capacity of zero or less reads as empty, so a negative capacity never becomes
// a huge size_t.
size_t readable_size(const ArgumentMessage& message) {
  return message.data && message.capacity > 0 ? static_cast<size_t>(message.capacity) : 0;
}

}  // namespace

CallArguments::CallArguments(ArgumentMessage message)
    : message_(message), reader_(message.data, readable_size(message)) {}

CallArguments::~CallArguments() {
  release();
}

void CallArguments::release() {
  free_engine_buffer(message_.data);
  // Lets the destructor run after finish() without freeing the buffer twice.
  message_.data = nullptr;
}

void CallArguments::note_decode_panic() noexcept {
  if (EnginePanicHook hook = engine_panic_hook.load(std::memory_order_acquire)) {
    try {
      hook();
    } catch (...) {
      // The report goes out with the decode's own text, trace or not.
    }
  }
}

void CallArguments::check_end() {
  if (message_.length < 0 || message_.length > message_.capacity) {
    throw wire::WireError("invalid argument message: data length " + std::to_string(message_.length) +
                          ", capacity " + std::to_string(message_.capacity));
  }
  reader_.expect_end(static_cast<size_t>(message_.length));
}

void CallArguments::finish() {
  try {
    check_end();
  } catch (...) {
    note_decode_panic();
    throw;
  }
  release();
}

}  // namespace kiv
