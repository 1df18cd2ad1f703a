#include "kiv/engine/bridge/call_arguments.h"

#include <string>

#include "kiv/codec/wire_error.h"
#include "kiv/engine/bridge/engine_buffers.h"

namespace kiv {
namespace {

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
  message_.data = nullptr;
}

void CallArguments::finish() {
  if (message_.length < 0 || message_.length > message_.capacity) {
    throw wire::WireError("invalid argument message: data length " + std::to_string(message_.length) +
                          ", capacity " + std::to_string(message_.capacity));
  }
  reader_.expect_end(static_cast<size_t>(message_.length));
  release();
}

}  // namespace kiv
