#include "kiv/engine/bridge/freed_memory.h"

#include <malloc.h>

#include <mutex>

namespace kiv {

bool FreedMemoryGauge::should_return(size_t free_bytes) {
  if (free_bytes < baseline_) baseline_ = free_bytes;
  return free_bytes - baseline_ > kFreedMemoryToReturn;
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
