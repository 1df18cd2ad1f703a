#include "kiv/codec/page_release.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kiv::wire {

const uint8_t* release_pages(const uint8_t* begin, const uint8_t* end) noexcept {
#if defined(__linux__)
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) / page * page;
  if (last <= first) return begin;
  // Only memory this buffer owns lies there: the allocator's own words sit outside it.
  if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) return begin;
  return reinterpret_cast<const uint8_t*>(last);
#else
  (void)end;
  return begin;
#endif
}

}  // namespace kiv::wire
