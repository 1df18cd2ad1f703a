#include "kiv/engine/core/bits/width_bits.h"

#include <algorithm>

namespace kiv {
namespace {

uint64_t clamp_shift(int64_t shift) {
  return static_cast<uint64_t>(std::clamp<int64_t>(shift, 0, 63));
}

// n one bits from bit 0 upward, for n from 0 to 64.
uint64_t ones(uint64_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

}  // namespace

unsigned bit_width_of(uint8_t width) {
  return (width == 8 || width == 16 || width == 32) ? width : 64;
}

int64_t read_at_width(uint64_t pattern, uint8_t width) {
  switch (bit_width_of(width)) {
    case 8: return static_cast<int8_t>(pattern);
    case 16: return static_cast<int16_t>(pattern);
    case 32: return static_cast<int32_t>(pattern);
    default: return static_cast<int64_t>(pattern);
  }
}

int64_t low_bits_mask(int64_t count, uint8_t width) {
  if (count <= 0) return 0;
  const uint64_t bits = std::min<uint64_t>(static_cast<uint64_t>(count), bit_width_of(width));
  return read_at_width(ones(bits), width);
}

int64_t bit_range_mask(int64_t start, int64_t count, uint8_t width) {
  if (start < 0 || start >= 64 || count <= 0) return 0;
  const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), 64 - static_cast<uint64_t>(start));
  return read_at_width(ones(n) << start, width);
}

int64_t sar_by_width(int64_t x, int64_t shift, uint8_t width) {
  const unsigned bits = bit_width_of(width);
  const uint64_t k = std::min<uint64_t>(clamp_shift(shift), bits - 1);
  // The value read at the width, then shifted; right shifts of signed values are arithmetic.
  return read_at_width(static_cast<uint64_t>(x), width) >> k;
}

int64_t shr_by_width(int64_t x, int64_t shift, uint8_t width) {
  const unsigned bits = bit_width_of(width);
  const uint64_t k = clamp_shift(shift);
  const uint64_t low = static_cast<uint64_t>(x) & ones(bits);
  if (k >= bits) return 0;
  return read_at_width(low >> k, width);
}

}  // namespace kiv
