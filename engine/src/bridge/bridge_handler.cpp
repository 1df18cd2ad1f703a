/*
 * Sends messages out through the host's post function and routes callback output to whichever task
 * is registered under its call number, both on one shared instance.
 */
#include "kiv/engine/bridge/bridge_handler.h"

#include <limits>
#include <utility>

namespace kiv {

BridgeHandler& BridgeHandler::instance() {
  // Never destroyed: its worker may still be running when static destructors run.
  static BridgeHandler* const handler = new BridgeHandler();
  return *handler;
}

void BridgeHandler::post(int64_t port, const std::vector<uint8_t>& message) {
  // A single load serves both the check and the call, so a concurrent change cannot swap the
  // pointer between them.
  KivPostFunction post = post_.load(std::memory_order_acquire);
  if (!post || message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
  post(port, message.data(), static_cast<int32_t>(message.size()));
}

bool BridgeHandler::deliver_callback_output(int32_t call_number, const uint8_t* output, size_t length) {
  std::function<void(std::vector<uint8_t>)> waiting;
  {
    std::lock_guard hold(pending_mutex_);
    auto found = pending_callbacks_.find(call_number);
    if (found == pending_callbacks_.end()) return false;
    waiting = std::move(found->second);
    pending_callbacks_.erase(found);
  }
  // Runs after the lock is released, so a slow callback does not hold up other deliveries.
  waiting(std::vector<uint8_t>(output, output + length));
  return true;
}

}  // namespace kiv
