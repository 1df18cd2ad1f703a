#include "kiv/engine/bridge/freed_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>

namespace kiv {

bool FreedMemoryGauge::should_return(size_t bytes) {
  if (bytes < baseline_) baseline_ = bytes;
  return bytes - baseline_ > kFreedMemoryToReturn;
}

void keep_large_buffers_in_arenas() noexcept {
#if defined(__GLIBC__)
  // Buffers a key asks for (a long sheet's text, its answer's records) stay below this; a cold
  // evaluation's buffers and a long sheet's per-line lists lie above it, and are mapped apart, so
  // that the small blocks a sheet keeps are not strewn over the room such a buffer left, which
  // would keep whole pages of it resident.
  constexpr int kMapAbove = 4 << 20;
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, kMapAbove);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreedMemoryToReturn));
    return true;
  }();
  (void)kept;
#endif
}

void FreedMemoryCheck::after_call() {
  const size_t resident = probes_.resident_bytes();
  // Unknown (0): the arenas are read after every call.
  if (resident != 0 && !resident_.should_return(resident)) return;
  if (probes_.arena_free_bytes() <= kFreedMemoryToReturn) {
    resident_.returned(resident);
    return;
  }
  give_back();
}

void FreedMemoryCheck::give_back() {
  probes_.give_back();
  resident_.returned(probes_.resident_bytes());
}

namespace {

#if defined(__GLIBC__)
// The second number of /proc/self/statm, in bytes; 0 when it cannot be read.
size_t statm_resident_bytes() {
  const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  std::array<char, 128> text{};
  const ssize_t read = ::read(file, text.data(), text.size());
  ::close(file);
  if (read <= 0) return 0;
  const char* const begin = text.data();
  const char* const end = begin + read;
  const char* const at = std::find(begin, end, ' ');
  size_t pages = 0;
  if (at == end || std::from_chars(at + 1, end, pages).ec != std::errc()) return 0;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t arena_free_bytes() {
  return mallinfo2().fordblks;
}

void trim_arenas() {
  malloc_trim(0);
}
#endif

}  // namespace

namespace {

#if defined(__GLIBC__)
// The one check of the process, and the lock that gives memory back one call at a time.
struct FreedMemoryState {
  std::mutex mutex;
  FreedMemoryCheck check{{&statm_resident_bytes, &arena_free_bytes, &trim_arenas}};
};

FreedMemoryState& freed_memory_state() {
  static FreedMemoryState state;
  return state;
}

// Runs `use` on the check under its lock. Giving memory back is a courtesy: the call's answer
// stands whatever happens here.
template <class Use>
void with_freed_memory_check(Use&& use) noexcept {
  FreedMemoryState& state = freed_memory_state();
  try {
    std::lock_guard hold(state.mutex);
    use(state.check);
  } catch (...) {
  }
}
#endif

}  // namespace

void return_freed_memory() noexcept {
#if defined(__GLIBC__)
  using Clock = std::chrono::steady_clock;
  static std::atomic<Clock::rep> last_check{0};
  const Clock::rep now = Clock::now().time_since_epoch().count();
  const Clock::rep period = std::chrono::duration_cast<Clock::duration>(kFreedMemoryCheckPeriod).count();
  Clock::rep last = last_check.load(std::memory_order_relaxed);
  if (now - last < period || !last_check.compare_exchange_strong(last, now, std::memory_order_relaxed))
    return;
  with_freed_memory_check([](FreedMemoryCheck& check) { check.after_call(); });
#endif
}

void return_freed_memory_after(size_t answer_bytes) noexcept {
#if defined(__GLIBC__)
  if (answer_bytes < kLongAnswerBytes) return return_freed_memory();
  with_freed_memory_check([](FreedMemoryCheck& check) { check.give_back(); });
#else
  (void)answer_bytes;
#endif
}

}  // namespace kiv
