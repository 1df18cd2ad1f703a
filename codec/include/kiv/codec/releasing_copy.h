#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kiv/codec/page_release.h"

namespace kiv::wire {

// Hands `size` bytes from `from`, a buffer nobody reads again, to `append(bytes, count)` a step at
// a time, giving back the pages of `from` already handed on: a long message is not held twice
// while it is copied. The copy should grow only as it is written (reserved room, not cleared).
template <class Append>
void copy_releasing(const uint8_t* from, size_t size, Append&& append) {
  PassedPages copied(from);
  for (size_t at = 0; at < size; at += kPageReleaseStep) {
    const size_t step = std::min(kPageReleaseStep, size - at);
    append(from + at, step);
    copied.reached(from + at + step);
  }
}

}  // namespace kiv::wire
