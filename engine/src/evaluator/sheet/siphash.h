#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kiv {

// SipHash with `CompressionRounds` rounds per block and `FinalRounds` rounds at the end, fed
// incrementally; the result depends only on the bytes, not on how they were split. The rounds are
// constants so that the compiler lays each one out in place: a line's key is hashed per line.
template <int CompressionRounds, int FinalRounds>
class SipHasher {
 public:
  SipHasher(uint64_t k0, uint64_t k1)
      : v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
           k1 ^ 0x7465646279746573ULL} {}

  void write(std::string_view bytes) {
    size_t i = 0;
    // Fill the pending block byte by byte, then take whole blocks at once.
    while (i < bytes.size() && length_ % 8 != 0) write_byte(static_cast<uint8_t>(bytes[i++]));
    for (; i + 8 <= bytes.size(); i += 8) {
      absorb(load_little_endian(bytes.data() + i));
      length_ += 8;
    }
    // Fewer than eight bytes are left and the pending block is empty: they start it.
    const size_t rest = bytes.size() - i;
    for (size_t b = 0; b < rest; ++b)
      tail_ |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i + b])) << (8 * b);
    length_ += rest;
  }

  void write_byte(uint8_t byte) {
    tail_ |= static_cast<uint64_t>(byte) << (8 * (length_ % 8));
    ++length_;
    if (length_ % 8 == 0) {
      absorb(tail_);
      tail_ = 0;
    }
  }

  uint64_t finish() const {
    uint64_t v[4] = {v_[0], v_[1], v_[2], v_[3]};
    const uint64_t last = tail_ | (length_ << 56);
    v[3] ^= last;
    for (int i = 0; i < CompressionRounds; ++i) round(v);
    v[0] ^= last;
    v[2] ^= 0xff;
    for (int i = 0; i < FinalRounds; ++i) round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
  }

 private:
  // The eight bytes from `bytes` on as a little-endian number.
  static uint64_t load_little_endian(const char* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t block;
      std::memcpy(&block, bytes, sizeof block);
      return block;
    } else {
      uint64_t block = 0;
      for (int b = 7; b >= 0; --b) block = (block << 8) | static_cast<uint8_t>(bytes[b]);
      return block;
    }
  }

  static void round(uint64_t v[4]) {
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
  }

  void absorb(uint64_t block) {
    v_[3] ^= block;
    for (int i = 0; i < CompressionRounds; ++i) round(v_);
    v_[0] ^= block;
  }

  uint64_t v_[4];
  uint64_t tail_ = 0;    // bytes not yet in a full block, little-endian
  uint64_t length_ = 0;  // all bytes written
};

}  // namespace kiv
