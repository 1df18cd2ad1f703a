#pragma once

#include <cstdint>
#include <string_view>

namespace kiv {

// SipHash with `compression_rounds` rounds per block and `final_rounds` rounds at the end, fed
// incrementally; the result depends only on the bytes, not on how they were split.
class SipHasher {
 public:
  SipHasher(uint64_t k0, uint64_t k1, int compression_rounds, int final_rounds);

  void write(std::string_view bytes);
  void write_byte(uint8_t byte);
  uint64_t finish() const;

 private:
  void absorb(uint64_t block);
  static void round(uint64_t v[4]);

  uint64_t v_[4];
  uint64_t tail_ = 0;    // bytes not yet in a full block, little-endian
  uint64_t length_ = 0;  // all bytes written
  int compression_rounds_;
  int final_rounds_;
};

}  // namespace kiv
