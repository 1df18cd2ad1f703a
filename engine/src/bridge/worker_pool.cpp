#include "kiv/engine/bridge/worker_pool.h"

#include <utility>

namespace kiv {

bool WorkerPool::queue(std::function<void()> job) {
  std::lock_guard hold(mutex_);
  if (stopping_) return false;
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  jobs_.push_back(std::move(job));
  wake_.notify_one();
  return true;
}

void WorkerPool::shut_down() {
  std::thread worker;
  {
    std::lock_guard hold(mutex_);
    stopping_ = true;
    worker = std::move(worker_);
  }
  wake_.notify_all();
  if (!worker.joinable()) return;
  // A job that shuts the pool down cannot wait for itself.
  if (worker.get_id() == std::this_thread::get_id()) {
    worker.detach();
  } else {
    worker.join();
  }
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock hold(mutex_);
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();  // jobs catch their own failures
  }
}

}  // namespace kiv
