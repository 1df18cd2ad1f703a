#include "kiv/engine/core/threads/big_stack_worker.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "kiv/engine/core/threads/big_stack_thread.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#endif

namespace kiv {
namespace {

using WorkerClock = std::chrono::steady_clock;

// Stack kept mapped between requests: room for a typical sheet, so its pages are not faulted in
// again on every request.
constexpr uintptr_t kKeptStackBytes = 2 * 1024 * 1024;

// How long each side of a hand-over spins before it sleeps: the caller for the answer (a small
// request is done by then), the thread for the next request (calls often come in bursts). Waking
// a sleeping thread costs system calls and a trip through the scheduler, far more than the work
// of a small request.
constexpr std::chrono::microseconds kCallerSpin{30};
constexpr std::chrono::microseconds kWorkerSpin{20};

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

// Counts the forks of the process, in the child: a worker started before the latest fork has no
// thread in this process. Read without a system call, unlike the process id.
std::atomic<uint64_t> fork_generation{0};

void count_fork_in_child() {
  fork_generation.fetch_add(1, std::memory_order_relaxed);
}

void count_forks() {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, &count_fork_in_child); });
}

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// The processor the calling thread runs on, or -1; read without a system call.
int current_cpu() {
  return sched_getcpu();
}

void sleep_while(std::atomic<uint32_t>& word, uint32_t seen) {
#if defined(__linux__)
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
#else
  word.wait(seen, std::memory_order_seq_cst);
#endif
}

void wake_one(std::atomic<uint32_t>& word) {
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
  word.notify_one();
#endif
}

// Lets go of the worker when the caller leaves, however it leaves.
struct BusyRelease {
  std::atomic<bool>& busy;
  ~BusyRelease() { busy.store(false, std::memory_order_release); }
};

}  // namespace

void BigStackWorker::HandOver::advance(uint32_t to) {
  advancer_cpu.store(current_cpu(), std::memory_order_relaxed);
  count.store(to, std::memory_order_seq_cst);
  if (sleepers.load(std::memory_order_seq_cst) != 0) wake_one(count);
}

uint32_t BigStackWorker::HandOver::await_change(uint32_t seen, std::chrono::microseconds spin) {
  uint32_t now = count.load(std::memory_order_acquire);
  if (now != seen) return now;
  // Spinning helps only while the other side runs elsewhere: on this processor it would only
  // keep the other side waiting.
  const int cpu = current_cpu();
  const WorkerClock::time_point until = WorkerClock::now() + spin;
  for (uint32_t round = 1; cpu < 0 || advancer_cpu.load(std::memory_order_relaxed) != cpu; ++round) {
    cpu_relax();
    now = count.load(std::memory_order_acquire);
    if (now != seen) return now;
    if (round % 64 == 0 && WorkerClock::now() >= until) break;
  }
  sleepers.fetch_add(1, std::memory_order_seq_cst);
  while ((now = count.load(std::memory_order_seq_cst)) == seen) sleep_while(count, seen);
  sleepers.fetch_sub(1, std::memory_order_relaxed);
  return now;
}

BigStackWorker::BigStackWorker(size_t stack_bytes, std::string name)
    : stack_bytes_(stack_bytes), name_(std::move(name)) {}

BigStackWorker::~BigStackWorker() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!started_ || started_in_ != fork_generation.load(std::memory_order_relaxed)) return;
  }
  // Holding the worker, no caller can hand it anything more; the work in hand ends first.
  while (busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  stopping_.store(true, std::memory_order_relaxed);
  posted_.advance(posted_.count.load(std::memory_order_relaxed) + 1);
  pthread_join(thread_, nullptr);
}

bool BigStackWorker::start_locked() {
  count_forks();
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  started_ = pthread_attr_setstacksize(&attr, stack_bytes_) == 0 &&
             pthread_create(&thread_, &attr, &BigStackWorker::thread_main, this) == 0;
  pthread_attr_destroy(&attr);
  if (started_) started_in_ = fork_generation.load(std::memory_order_relaxed);
  return started_;
}

bool BigStackWorker::try_run(const std::function<void()>& work) {
  // Serving someone else, or being asked from inside the work.
  if (busy_.exchange(true, std::memory_order_acquire)) return false;
  BusyRelease release{busy_};
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (started_ && started_in_ != fork_generation.load(std::memory_order_relaxed)) {
      return false;  // a forked child: the thread stayed behind
    }
    if (!started_ && !start_locked()) return false;
  }
  work_ = &work;
  const uint32_t ticket = posted_.count.load(std::memory_order_relaxed) + 1;
  posted_.advance(ticket);
  uint32_t finished = finished_.count.load(std::memory_order_acquire);
  while (finished != ticket) finished = finished_.await_change(finished, kCallerSpin);
  work_ = nullptr;
  std::exception_ptr failure = std::exchange(failure_, nullptr);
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
  WorkerClock::time_point last_release = WorkerClock::now();
  uint32_t served = 0;
  for (;;) {
    served = posted_.await_change(served, kWorkerSpin);
    if (stopping_.load(std::memory_order_relaxed)) return;
    finished_.advancer_cpu.store(current_cpu(), std::memory_order_relaxed);
    const WorkerClock::time_point began = WorkerClock::now();
    std::exception_ptr failure;
    try {
      (*work_)();
    } catch (...) {
      failure = std::current_exception();
    }
    failure_ = std::move(failure);
    finished_.advance(served);
    // After the caller is answered: it need not wait for this.
    const WorkerClock::time_point ended = WorkerClock::now();
    if (ended - began >= kLongWork || ended - last_release >= kStackReturnPeriod) {
      release_deep_stack(floor, top);
      last_release = ended;
    }
  }
}

}  // namespace kiv
