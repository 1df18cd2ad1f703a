#include "kiv/codec/wire_writer.h"

#include <bit>
#include <limits>
#include <string>

#include "kiv/codec/wire_error.h"

namespace kiv::wire {

void WireWriter::fixed(uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void WireWriter::f64(double value) {
  fixed(std::bit_cast<uint64_t>(value), 8);
}

void WireWriter::count(size_t items) {
  if (items > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw WireError("length " + std::to_string(items) + " does not fit in a signed 32-bit count");
  }
  i32(static_cast<int32_t>(items));
}

void WireWriter::text(std::string_view value) {
  count(value.size());
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

}  // namespace kiv::wire
