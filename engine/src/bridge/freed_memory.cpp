#include "kiv/engine/bridge/freed_memory.h"

#include <malloc.h>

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
  static std::mutex mutex;
  static FreedMemoryGauge gauge;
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
