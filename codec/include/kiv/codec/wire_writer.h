#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv::wire {

// Appends values in the wire encoding: little-endian numbers, texts and lists behind a signed
// 32-bit length, no tags, no padding. Records are written field by field (wire_codec.h), a few
// hundred small fields for a sheet's line, so each field is stored straight behind a cursor and
// the buffer only grows (doubling) when a field would pass its end.
class WireWriter {
 public:
  WireWriter() = default;
  explicit WireWriter(size_t reserve) { bytes_.resize(reserve); }

  void u8(uint8_t value) { *grow(1) = value; }
  void boolean(bool value) { u8(value ? 1 : 0); }
  void i32(int32_t value) { fixed<4>(static_cast<uint32_t>(value)); }
  void u32(uint32_t value) { fixed<4>(value); }
  void u64(uint64_t value) { fixed<8>(value); }
  void f64(double value) { fixed<8>(std::bit_cast<uint64_t>(value)); }
  // A length or item count; more than a signed 32-bit value can hold is a WireError.
  void count(size_t items) {
    if (items > static_cast<size_t>(INT32_MAX)) refuse_count(items);
    fixed<4>(items);
  }
  // Overwrites a count written before at `at`: a list whose length is known only after its items.
  void count_at(size_t at, size_t items) {
    if (items > static_cast<size_t>(INT32_MAX)) refuse_count(items);
    if (at > used_ || used_ - at < 4) throw std::out_of_range("no count was written there");
    put<4>(bytes_.data() + at, items);
  }
  void text(std::string_view value);
  // Bytes already in the wire encoding, as they are.
  void append(std::span<const uint8_t> encoded);

  size_t size() const { return used_; }

  std::span<const uint8_t> bytes() const { return {bytes_.data(), used_}; }
  std::vector<uint8_t> take() {
    bytes_.resize(used_);
    used_ = 0;
    return std::move(bytes_);
  }

 private:
  [[noreturn]] static void refuse_count(size_t items);
  void expand(size_t more);

  // The low `Width` bytes of `value`, least significant first: on a little-endian machine, the
  // value's own first bytes.
  template <size_t Width>
  static void put(uint8_t* out, uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &value, Width);
    } else {
      for (size_t i = 0; i < Width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
  }
  template <size_t Width>
  void fixed(uint64_t value) {
    put<Width>(grow(Width), value);
  }
  uint8_t* grow(size_t more) {
    if (bytes_.size() - used_ < more) [[unlikely]] {
      expand(more);
    }
    uint8_t* out = bytes_.data() + used_;
    used_ += more;
    return out;
  }

  std::vector<uint8_t> bytes_;  // written up to `used_`; the rest is room
  size_t used_ = 0;
};

}  // namespace kiv::wire
