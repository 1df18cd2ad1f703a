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

// Decides from a reading of memory taken after each call (the resident bytes) when to look for
// memory to give back: when the reading has grown by more than kFreedMemoryToReturn since memory
// was last looked for (or since it was last lower, as reuse shrinks it).
class FreedMemoryGauge {
 public:
  bool should_return(size_t bytes);
  // After memory was looked for, with the reading then at `bytes`.
  void returned(size_t bytes) { baseline_ = bytes; }

 private:
  size_t baseline_ = 0;
};

// Buffers of up to a few megabytes are taken from the arenas and their freed pages stay there up
// to kFreedMemoryToReturn: by default the allocator maps each buffer above 128 KB afresh and
// unmaps it when freed, so every key into a large sheet faulted in the pages of its text and its
// answer again (tens of microseconds a page here). Larger ones (a cold evaluation of a long
// sheet, its per-line lists) are mapped apart. return_freed_memory still hands back what lies
// unused beyond that. Set once per process.
void keep_large_buffers_in_arenas() noexcept;

// The arenas are read at most this often: reading them walks every free block, which costs
// from microseconds up to a millisecond in a fragmented heap. A call that follows a check closer
// than this is a short one; what it freed is given back after a later call.
inline constexpr std::chrono::milliseconds kFreedMemoryCheckPeriod{50};

// What the check after a call reads and does, given as functions so that tests can stand in.
struct FreedMemoryProbes {
  size_t (*resident_bytes)() = nullptr;    // cheap: the process's resident pages
  size_t (*arena_free_bytes)() = nullptr;  // costly: walks every free block of every arena
  void (*give_back)() = nullptr;
};

// Decides after each call whether to give freed memory back: when the arenas hold more than
// kFreedMemoryToReturn free. They are walked only when the resident memory grew by more than that
// since they were last walked (or since it was last lower): memory a call freed stays resident
// until it is given back, so a large free is never missed, while typing into a big sheet, whose
// resident memory stays level, never walks them.
class FreedMemoryCheck {
 public:
  explicit FreedMemoryCheck(FreedMemoryProbes probes) : probes_(probes) {}
  void after_call();
  // Gives memory back now, whatever the readings say.
  void give_back();

 private:
  FreedMemoryProbes probes_;
  FreedMemoryGauge resident_;
};

// Gives the arenas' unused pages back to the system when the process-wide check says so, at most
// once per kFreedMemoryCheckPeriod. Run after every call.
void return_freed_memory() noexcept;

// An answer this long comes from a long sheet evaluated from its start: what encoding it freed
// lies in the arenas however little the resident memory grew since the last check, and is given
// back at once rather than held for as long as the sheet is typed into.
inline constexpr size_t kLongAnswerBytes = size_t{4} << 20;
// Run after a sheet evaluation's answer of `answer_bytes` was handed over, instead of
// return_freed_memory.
void return_freed_memory_after(size_t answer_bytes) noexcept;

}  // namespace kiv
