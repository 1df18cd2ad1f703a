#include "kiv/engine/bridge/freed_memory.h"

#include <malloc.h>

#include <atomic>
#include <mutex>

namespace kiv {

bool FreedMemoryGauge::should_return(size_t free_bytes) {
  if (free_bytes < baseline_) baseline_ = free_bytes;
  return free_bytes - baseline_ > kFreedMemoryToReturn;
}

void keep_large_buffers_in_arenas() noexcept {
#if defined(__GLIBC__)
  // The largest threshold the allocator accepts; what it maps above it is not our buffers' size.
  constexpr int kMapAbove = 32 << 20;
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, kMapAbove);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreedMemoryToReturn));
    return true;
  }();
  (void)kept;
#endif
}

void return_freed_memory() noexcept {
#if defined(__GLIBC__)
  using Clock = std::chrono::steady_clock;
  static std::mutex mutex;
  static FreedMemoryGauge gauge;
  static std::atomic<Clock::rep> last_check{0};
  const Clock::rep now = Clock::now().time_since_epoch().count();
  const Clock::rep period = std::chrono::duration_cast<Clock::duration>(kFreedMemoryCheckPeriod).count();
  Clock::rep last = last_check.load(std::memory_order_relaxed);
  if (now - last < period || !last_check.compare_exchange_strong(last, now, std::memory_order_relaxed))
    return;
  try {
    std::lock_guard hold(mutex);
    const size_t free_bytes = mallinfo2().fordblks;
    if (!gauge.should_return(free_bytes)) return;
    malloc_trim(0);
    gauge.returned(mallinfo2().fordblks);
  } catch (...) {
    // Giving memory back is a courtesy: the call's answer stands either way.
  }
#endif
}

}  // namespace kiv
