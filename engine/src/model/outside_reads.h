#pragma once

#include <cstdint>

namespace kiv {

// Counts, per thread, the reads of what a sheet's text and settings do not decide: the clock, a
// random draw, a running activity. A line that made such a read may give another result when it
// is evaluated again with the same text, so its record cannot be kept for the next evaluation of
// its sheet. The evaluating thread reads the count before and after each line.
void note_outside_read() noexcept;
uint64_t outside_reads() noexcept;

}  // namespace kiv
