#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

namespace kiv {

// A long-lived thread with a large stack that runs one piece of work at a time for its callers.
// Starting a thread with a large stack for every request costs far more than the work of a typical
// request (the stack is mapped, faulted in and unmapped each time); this thread is started once,
// on first use, and waits between requests. The hand-over costs no system call while both sides
// are awake: the caller and the thread each wait a short while spinning before they sleep, so a
// small request is answered in a few microseconds. After a piece of work that ran long (only such
// work can have faulted in much deep stack), and otherwise at most once a second, the thread gives
// back the stack pages that work touched deep down, so one deep request does not keep its memory
// for good.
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

  // Work that ran at least this long may have faulted in deep stack: its pages are given back.
  static constexpr std::chrono::microseconds kLongWork{1000};
  // Pages that short pieces of work left deep down are given back after the first piece that ends
  // at least this long after they were last given back.
  static constexpr std::chrono::seconds kStackReturnPeriod{1};

 private:
  // A count that one side advances and the other waits on: spinning first (while the side that
  // advances it runs on another processor) and then asleep.
  struct HandOver {
    std::atomic<uint32_t> count{0};
    std::atomic<uint32_t> sleepers{0};  // waiters asleep on `count`, so an advance wakes only them
    std::atomic<int> advancer_cpu{-1};  // the processor of the side that advances it, as last seen
    void advance(uint32_t to);
    // Waits until `count` no longer holds `seen`, spinning for up to `spin`; returns the new count.
    uint32_t await_change(uint32_t seen, std::chrono::microseconds spin);
  };

  static void* thread_main(void* self);
  bool start_locked();
  void serve();

  const size_t stack_bytes_;
  const std::string name_;
  std::mutex lock_;                              // starting the thread and ending it
  bool started_ = false;                         // under lock_
  uint64_t started_in_ = 0;                      // the fork generation whose thread it is, under lock_
  pthread_t thread_{};                           // under lock_
  std::atomic<bool> busy_{false};                // a caller holds the worker
  HandOver posted_;                              // pieces of work handed over so far
  HandOver finished_;                            // pieces of work finished so far
  std::atomic<bool> stopping_{false};            // the thread ends at the next hand-over
  const std::function<void()>* work_ = nullptr;  // the caller's work, written before its hand-over
  std::exception_ptr failure_;                   // what the work threw, written before it is finished
};

}  // namespace kiv
