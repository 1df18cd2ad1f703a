#include "kiv/codec/wire_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kiv/codec/wire_error.h"

namespace kiv::wire {

void WireWriter::refuse_count(size_t items) {
  throw WireError("length " + std::to_string(items) + " does not fit in a signed 32-bit count");
}

void WireWriter::expand(size_t more) {
  bytes_.resize(std::max({used_ + more, 2 * bytes_.size(), size_t{64}}));
}

void WireWriter::append(std::span<const uint8_t> encoded) {
  if (!encoded.empty()) std::memcpy(grow(encoded.size()), encoded.data(), encoded.size());
}

}  // namespace kiv::wire
