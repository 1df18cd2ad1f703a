#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

namespace kiv {

// A long-lived thread with a large stack that runs one piece of work at a time for its callers.
// Starting a thread with a large stack for every request costs far more than the work of a typical
// request (the stack is mapped, faulted in and unmapped each time); this thread is started once,
// on first use, and sleeps between requests. After each piece of work it gives back the stack
// pages that work touched deep down, so one deep request does not keep its memory for good.
class BigStackWorker {
 public:
  // `name` is cut to the 15 bytes the system keeps.
  BigStackWorker(size_t stack_bytes, std::string name);
  ~BigStackWorker();  // waits for the work in hand, then ends the thread
  BigStackWorker(const BigStackWorker&) = delete;
  BigStackWorker& operator=(const BigStackWorker&) = delete;

  // Runs `work` on the worker's thread and waits for it; an exception thrown by `work` is thrown
  // again here, and the worker serves the next caller as before. Returns false, without running
  // `work`, when the worker is busy with another caller's work (or `work` itself asks from the
  // worker's thread) or its thread cannot be started, or in a process forked from the one whose
  // thread it is (the thread was not copied): the caller then runs it some other way.
  bool try_run(const std::function<void()>& work);

 private:
  static void* thread_main(void* self);
  bool start_locked();
  void serve();

  const size_t stack_bytes_;
  const std::string name_;
  std::mutex lock_;
  std::condition_variable work_posted_;
  std::condition_variable work_done_;
  const std::function<void()>* work_ = nullptr;  // the caller's work, while a caller is served
  bool pending_ = false;                         // posted, not yet taken by the thread
  bool done_ = false;                            // finished (with `failure_` when it threw)
  std::exception_ptr failure_;
  bool stopping_ = false;
  bool started_ = false;
  pid_t started_in_ = 0;  // the process whose thread it is: a forked child has no such thread
  pthread_t thread_{};
};

}  // namespace kiv
