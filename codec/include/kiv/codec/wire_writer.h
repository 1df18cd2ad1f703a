#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv::wire {

// The standard allocator, but an item made without a value is left as allocated (a byte is not
// zeroed): room that a writer fills before anything reads it needs no clearing pass.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }
};

// Written wire bytes as a writer holds them.
using WireBytes = std::vector<uint8_t, UnfilledAllocator<uint8_t>>;

// The first `used` bytes of `bytes` moved into a room of its own for `capacity` bytes (the rest
// is dropped), a step at a time, the pages of the old room given back behind the copy: a long
// buffer that grows or shrinks to fit is not held twice meanwhile.
void move_into_room(WireBytes& bytes, size_t capacity, size_t used);

// Appends values in the wire encoding: little-endian numbers, texts and lists behind a signed
// 32-bit length, no tags, no padding. Records are written field by field (wire_codec.h), a few
// hundred small fields for a sheet's line, so each field is stored straight behind a cursor and
// the buffer only grows (doubling, without clearing the new room) when a field would pass its end.
// A field's write is a few instructions and a record writer makes dozens of them, more than the
// compiler inlines on its own, so the smallest writes are always inlined.
class WireWriter {
 public:
  WireWriter() = default;
  explicit WireWriter(size_t reserve) { bytes_.resize(reserve); }

  [[gnu::always_inline]] void u8(uint8_t value) { *grow(1) = value; }
  [[gnu::always_inline]] void boolean(bool value) { u8(value ? 1 : 0); }
  [[gnu::always_inline]] void i32(int32_t value) { fixed<4>(static_cast<uint32_t>(value)); }
  [[gnu::always_inline]] void u32(uint32_t value) { fixed<4>(value); }
  [[gnu::always_inline]] void u64(uint64_t value) { fixed<8>(value); }
  [[gnu::always_inline]] void f64(double value) { fixed<8>(std::bit_cast<uint64_t>(value)); }
  // A length or item count; more than a signed 32-bit value can hold is a WireError.
  [[gnu::always_inline]] void count(size_t items) {
    if (items > static_cast<size_t>(INT32_MAX)) refuse_count(items);
    fixed<4>(items);
  }
  // Overwrites a count written before at `at`: a list whose length is known only after its items.
  void count_at(size_t at, size_t items) {
    if (items > static_cast<size_t>(INT32_MAX)) refuse_count(items);
    if (at > used_ || used_ - at < 4) throw std::out_of_range("no count was written there");
    put<4>(bytes_.data() + at, items);
  }
  // Overwrites a u64 written before at `at`.
  void u64_at(size_t at, uint64_t value) {
    if (at > used_ || used_ - at < 8) throw std::out_of_range("no number was written there");
    put<8>(bytes_.data() + at, value);
  }
  // Drops what was written from `size` on.
  void truncate(size_t size) {
    if (size > used_) throw std::out_of_range("nothing was written that far");
    used_ = size;
  }
  // Its length and its bytes, room for both made at once.
  [[gnu::always_inline]] void text(std::string_view value) {
    if (value.size() > static_cast<size_t>(INT32_MAX)) refuse_count(value.size());
    uint8_t* out = grow(4 + value.size());
    put<4>(out, value.size());
    if (!value.empty()) std::memcpy(out + 4, value.data(), value.size());
  }
  // Bytes already in the wire encoding, as they are.
  void append(std::span<const uint8_t> encoded);

  size_t size() const { return used_; }

  std::span<const uint8_t> bytes() const { return {bytes_.data(), used_}; }
  // The bytes written, copied out; the writer starts again empty. A long message is copied a step
  // at a time, its pages given back behind the copy, so that it is not held twice.
  std::vector<uint8_t> take();
  // The bytes written, handed over without a copy; the writer starts again empty.
  WireBytes take_bytes() {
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
  [[gnu::always_inline]] static void put(uint8_t* out, uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &value, Width);
    } else {
      for (size_t i = 0; i < Width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
  }
  template <size_t Width>
  [[gnu::always_inline]] void fixed(uint64_t value) {
    put<Width>(grow(Width), value);
  }
  [[gnu::always_inline]] uint8_t* grow(size_t more) {
    if (bytes_.size() - used_ < more) [[unlikely]] {
      expand(more);
    }
    uint8_t* out = bytes_.data() + used_;
    used_ += more;
    return out;
  }

  WireBytes bytes_;  // written up to `used_`; the rest is room
  size_t used_ = 0;
};

}  // namespace kiv::wire
