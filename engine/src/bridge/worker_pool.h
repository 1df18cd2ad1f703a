#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kiv {

// One worker thread, started with the first job, that runs queued jobs in order: init_app once per
// start-up, and the sheet evaluations the application makes asynchronously. A superseded
// evaluation still in the queue answers at once, so one thread keeps up with typing.
class WorkerPool {
 public:
  WorkerPool() = default;
  ~WorkerPool() { shut_down(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False, with the job dropped, once the pool has shut down.
  bool queue(std::function<void()> job);

  // Runs what is queued, then stops the worker. Later jobs are refused.
  void shut_down();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread worker_;
  bool stopping_ = false;
};

}  // namespace kiv
