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
  // A long answer's room grows by half, not twice over, and only the bytes written move into it:
  // resizing would write the old room whole into the new one while both are held.
  const size_t size = bytes_.size();
  const size_t grown = size < kPageReleaseStep ? 2 * size : size + size / 2;
  move_into_room(bytes_, std::max({used_ + more, grown, size_t{64}}), used_);
  bytes_.resize(bytes_.capacity());
}

void move_into_room(WireBytes& bytes, size_t capacity, size_t used) {
  used = std::min(used, bytes.size());
  WireBytes room;
  room.reserve(std::max(capacity, used));
  copy_releasing(bytes.data(), used,
                 [&room](const uint8_t* part, size_t count) { room.insert(room.end(), part, part + count); });
  bytes.swap(room);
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
