#include "kiv/codec/wire_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kiv/codec/releasing_copy.h"
#include "kiv/codec/wire_error.h"

namespace kiv::wire {

void WireWriter::refuse_count(size_t items) {
  throw WireError("length " + std::to_string(items) + " does not fit in a signed 32-bit count");
}

void WireWriter::expand(size_t more) {
  bytes_.resize(std::max({used_ + more, 2 * bytes_.size(), size_t{64}}));
}

std::vector<uint8_t> WireWriter::take() {
  std::vector<uint8_t> written;
  written.reserve(used_);
  copy_releasing(bytes_.data(), used_, [&written](const uint8_t* bytes, size_t count) {
    written.insert(written.end(), bytes, bytes + count);
  });
  *this = WireWriter();
  return written;
}

void WireWriter::append(std::span<const uint8_t> encoded) {
  if (!encoded.empty()) std::memcpy(grow(encoded.size()), encoded.data(), encoded.size());
}

}  // namespace kiv::wire
