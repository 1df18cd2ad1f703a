#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kiv/engine/bridge/latest_requests.h"
#include "kiv/engine/bridge/worker_pool.h"
#include "kiv/kiv_core.h"

namespace kiv {

// The process-wide object behind the entries: the worker pool of asynchronous calls with the newest
// evaluation request of each scope, the post
// function for reply ports, and the table of engine tasks waiting for callback output. Created by
// the first entry that runs and never destroyed.
class BridgeHandler {
 public:
  static BridgeHandler& instance();

  WorkerPool& workers() { return workers_; }
  LatestRequests& latest_requests() { return latest_requests_; }

  void set_post_function(KivPostFunction post) { post_.store(post, std::memory_order_release); }
  // Sends a message to a reply port; dropped when no post function is set or the post fails.
  void post(int64_t port, const std::vector<uint8_t>& message);

  void set_host_data(void* data) { host_data_.store(data, std::memory_order_release); }

  // Hands a copy of callback output to the task waiting on `call_number`; false when none waits.
  bool deliver_callback_output(int32_t call_number, const uint8_t* output, size_t length);

 private:
  BridgeHandler() = default;

  WorkerPool workers_;
  LatestRequests latest_requests_;
  std::atomic<KivPostFunction> post_{nullptr};
  std::atomic<void*> host_data_{nullptr};
  std::mutex pending_mutex_;
  // No engine call waits for application output today, so nothing registers here.
  std::unordered_map<int32_t, std::function<void(std::vector<uint8_t>)>> pending_callbacks_;
};

}  // namespace kiv
