#pragma once

#include <chrono>
#include <cstddef>

namespace kiv {

// The allocator keeps the blocks a call freed in the arena of the thread that had them, for that
// arena's later requests, and gives back to the system only what lies at an arena's end: after an
// evaluation that held a lot of memory (huge exact numbers, many large matrices) the process would
// keep it all for good. return_freed_memory hands such memory back once a call is over.

// Free bytes in the arenas beyond which they go back to the system.
inline constexpr size_t kFreedMemoryToReturn = size_t{64} << 20;

// Decides from the free bytes of the arenas, read after each call, when to give memory back: when
// they have grown by more than kFreedMemoryToReturn since memory was last given back (or since
// they were last lower, as reuse shrinks them). Memory given back stays counted as free, so the
// same blocks never cause a second return.
class FreedMemoryGauge {
 public:
  bool should_return(size_t free_bytes);
  // After memory was given back with `free_bytes` free in the arenas.
  void returned(size_t free_bytes) { baseline_ = free_bytes; }

 private:
  size_t baseline_ = 0;
};

// Large buffers (a big sheet's answer and the memo's copy of it, tens of megabytes) are taken from
// the arenas and their freed pages stay there up to kFreedMemoryToReturn: by default the allocator
// maps each such buffer afresh and unmaps it when freed, so the call after a cold evaluation of a
// large sheet faulted in every page of its buffers again (tens of microseconds a page here).
// return_freed_memory still hands back what lies unused beyond that. Set once per process.
void keep_large_buffers_in_arenas() noexcept;

// The arenas are read at most this often: reading them walks every free block, which costs
// from microseconds up to a millisecond in a fragmented heap. A call that follows a check closer
// than this is a short one; what it freed is given back after a later call.
inline constexpr std::chrono::milliseconds kFreedMemoryCheckPeriod{50};

// Reads the free bytes of the arenas, unless they were read less than kFreedMemoryCheckPeriod ago,
// and gives their unused pages back to the system when the process-wide gauge says so. Run after
// every call.
void return_freed_memory() noexcept;

}  // namespace kiv
