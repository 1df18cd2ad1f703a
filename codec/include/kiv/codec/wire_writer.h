#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv::wire {

// Appends values in the wire encoding: little-endian numbers, texts and lists behind a signed
// 32-bit length, no tags, no padding. Records are written field by field (wire_codec.h).
class WireWriter {
 public:
  WireWriter() = default;
  explicit WireWriter(size_t reserve) { bytes_.reserve(reserve); }

  void u8(uint8_t value) { bytes_.push_back(value); }
  void boolean(bool value) { u8(value ? 1 : 0); }
  void i32(int32_t value) { fixed(static_cast<uint32_t>(value), 4); }
  void u32(uint32_t value) { fixed(value, 4); }
  void u64(uint64_t value) { fixed(value, 8); }
  void f64(double value);
  // A length or item count; more than a signed 32-bit value can hold is a WireError.
  void count(size_t items);
  void text(std::string_view value);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  void fixed(uint64_t value, int width);

  std::vector<uint8_t> bytes_;
};

}  // namespace kiv::wire
