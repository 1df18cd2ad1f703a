#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kiv/codec/page_release.h"

namespace kiv::wire {

// Reads values in the wire encoding from a byte range, front to back. Every failure is a WireError
// with the text the engine answers for it; nothing is read past the range.
class WireReader {
 public:
  WireReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  uint8_t u8();
  bool boolean() { return u8() != 0; }  // any non-zero byte is true
  int32_t i32() { return static_cast<int32_t>(fixed(4)); }
  uint32_t u32() { return static_cast<uint32_t>(fixed(4)); }
  uint64_t u64() { return fixed(8); }
  double f64();
  // A length or item count: a negative one fails with "capacity overflow".
  size_t count();
  // Strict UTF-8: a malformed sequence fails, nothing is replaced.
  std::string text();

  size_t position() const { return position_; }
  // The holder of bytes read once gives back the pages passed as each item of a list is read.
  void release_passed(PassedPages* passed) { passed_ = passed; }
  void item_read() noexcept {
    if (passed_) passed_->reached(data_ + position_);
  }
  size_t remaining() const { return size_ - position_; }

  // The end check of an argument message: the arguments must end exactly at the data length.
  void expect_end(size_t data_length) const;

 private:
  uint64_t fixed(int width);
  void require(size_t width);

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  PassedPages* passed_ = nullptr;
};

// The failure text of a byte sequence that is not UTF-8, or empty when it is valid.
std::string utf8_problem(const uint8_t* bytes, size_t length);

}  // namespace kiv::wire
