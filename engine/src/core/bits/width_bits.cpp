#include "kiv/engine/core/bits/width_bits.h"

#include <algorithm>
#include <bit>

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

uint64_t low_bits(int64_t x, uint8_t width) {
  return static_cast<uint64_t>(x) & ones(bit_width_of(width));
}

int64_t set_bit_by_width(int64_t x, uint64_t bit, uint8_t width) {
  const uint64_t pattern = static_cast<uint64_t>(x);
  return read_at_width(bit < 64 ? pattern | (uint64_t{1} << bit) : pattern, width);
}

int64_t clear_bit_by_width(int64_t x, uint64_t bit, uint8_t width) {
  const uint64_t pattern = static_cast<uint64_t>(x);
  return read_at_width(bit < 64 ? pattern & ~(uint64_t{1} << bit) : pattern, width);
}

int64_t toggle_bit_by_width(int64_t x, uint64_t bit, uint8_t width) {
  const uint64_t pattern = static_cast<uint64_t>(x);
  return read_at_width(bit < 64 ? pattern ^ (uint64_t{1} << bit) : pattern, width);
}

bool test_bit_by_width(int64_t x, uint64_t bit, uint8_t width) {
  return bit < 64 && ((low_bits(x, width) >> bit) & 1) != 0;
}

unsigned popcount_by_width(int64_t x, uint8_t width) {
  return static_cast<unsigned>(std::popcount(low_bits(x, width)));
}

unsigned leading_zeros_by_width(int64_t x, uint8_t width) {
  // The zeros above the width in a 64-bit count are not the width's own.
  return static_cast<unsigned>(std::countl_zero(low_bits(x, width))) - (64 - bit_width_of(width));
}

unsigned trailing_zeros_by_width(int64_t x, uint8_t width) {
  const uint64_t low = low_bits(x, width);
  return low == 0 ? bit_width_of(width) : static_cast<unsigned>(std::countr_zero(low));
}

int64_t byte_swap_by_width(int64_t x, uint8_t width) {
  const unsigned bits = bit_width_of(width);
  // The whole pattern reversed byte by byte; the bytes from above the width fall off the bottom.
  const uint64_t swapped = __builtin_bswap64(low_bits(x, width)) >> (64 - bits);
  return static_cast<int64_t>(swapped);
}

int64_t reverse_bits_by_width(int64_t x, uint8_t width) {
  const unsigned bits = bit_width_of(width);
  const uint64_t low = low_bits(x, width);
  uint64_t reversed = 0;
  for (unsigned i = 0; i < bits; ++i) reversed |= ((low >> i) & 1) << (bits - 1 - i);
  return read_at_width(reversed, width);
}

}  // namespace kiv
