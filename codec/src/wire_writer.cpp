#include "kiv/codec/wire_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kiv/codec/page_release.h"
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
  const uint8_t* const begin = bytes_.data();
  PassedPages copied(begin);
  for (size_t at = 0; at < used_; at += kPageReleaseStep) {
    const size_t step = std::min(kPageReleaseStep, used_ - at);
    written.insert(written.end(), begin + at, begin + at + step);
    copied.reached(begin + at + step);
  }
  *this = WireWriter();
  return written;
}

void WireWriter::append(std::span<const uint8_t> encoded) {
  if (!encoded.empty()) std::memcpy(grow(encoded.size()), encoded.data(), encoded.size());
}

}  // namespace kiv::wire
