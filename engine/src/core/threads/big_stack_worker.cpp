#include "kiv/engine/core/threads/big_stack_worker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "kiv/engine/core/threads/big_stack_thread.h"

namespace kiv {
namespace {

// Stack kept mapped between requests: room for a typical sheet, so its pages are not faulted in
// again on every request.
constexpr uintptr_t kKeptStackBytes = 2 * 1024 * 1024;

// Gives the pages of the calling thread's stack below `top - kKeptStackBytes` back to the system;
// they read as zeros (and are faulted in afresh) when the stack grows into them again. Untouched
// pages cost nothing to give back.
void release_deep_stack(uintptr_t floor, uintptr_t top) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (floor == 0 || top < floor + kKeptStackBytes + page) return;
  uintptr_t start = (floor + page - 1) & ~(page - 1);
  uintptr_t end = (top - kKeptStackBytes) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

}  // namespace

BigStackWorker::BigStackWorker(size_t stack_bytes, std::string name)
    : stack_bytes_(stack_bytes), name_(std::move(name)) {}

BigStackWorker::~BigStackWorker() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_ || started_in_ != getpid()) return;
    stopping_ = true;
  }
  work_posted_.notify_one();
  pthread_join(thread_, nullptr);
}

bool BigStackWorker::start_locked() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  started_ = pthread_attr_setstacksize(&attr, stack_bytes_) == 0 &&
             pthread_create(&thread_, &attr, &BigStackWorker::thread_main, this) == 0;
  pthread_attr_destroy(&attr);
  if (started_) started_in_ = getpid();
  return started_;
}

bool BigStackWorker::try_run(const std::function<void()>& work) {
  std::unique_lock<std::mutex> held(lock_);
  if (work_ != nullptr || stopping_) return false;        // serving someone else (or being asked from inside)
  if (started_ && started_in_ != getpid()) return false;  // a forked child: the thread stayed behind
  if (!started_ && !start_locked()) return false;
  work_ = &work;
  pending_ = true;
  done_ = false;
  work_posted_.notify_one();
  work_done_.wait(held, [this] { return done_; });
  work_ = nullptr;
  std::exception_ptr failure = std::exchange(failure_, nullptr);
  held.unlock();
  if (failure) std::rethrow_exception(failure);
  return true;
}

void* BigStackWorker::thread_main(void* self) {
  static_cast<BigStackWorker*>(self)->serve();
  return nullptr;
}

void BigStackWorker::serve() {
  if (!name_.empty()) pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  const uintptr_t floor = thread_stack_floor();
  char mark = 0;
  const auto top = reinterpret_cast<uintptr_t>(&mark);
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    work_posted_.wait(held, [this] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping, nothing in hand
    pending_ = false;
    const std::function<void()>* work = work_;
    held.unlock();
    std::exception_ptr failure;
    try {
      (*work)();
    } catch (...) {
      failure = std::current_exception();
    }
    held.lock();
    failure_ = std::move(failure);
    done_ = true;
    work_done_.notify_one();
    held.unlock();
    release_deep_stack(floor, top);  // after the caller is answered: it need not wait for this
    held.lock();
  }
}

}  // namespace kiv
