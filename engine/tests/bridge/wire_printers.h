#pragma once

#include <ostream>

#include "kiv/codec/records.h"

namespace kiv::wire {

// Readable failure messages for records that tests compare.
inline void PrintTo(const HighlightSpanDto& span, std::ostream* out) {
  *out << "{" << span.start << ", " << span.end << ", " << span.category.text() << "}";
}

}  // namespace kiv::wire
