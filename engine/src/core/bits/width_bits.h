#pragma once

#include <cstdint>

namespace kiv {

// Operations on a 64-bit integer seen at a bit width: 8, 16 and 32 select those widths, every other
// code (64 included) means 64 bits. A result is the low width bits read as a signed number of that
// width, so a full 8-bit mask is -1, not 255. None of them fails: out-of-range counts, starts and
// shifts are clamped or give 0.

// The low `count` bits set.
int64_t low_bits_mask(int64_t count, uint8_t width);

// `count` bits set from bit `start` upward; bits at or above the width drop out.
int64_t bit_range_mask(int64_t start, int64_t count, uint8_t width);

// Arithmetic right shift of x read at the width; the shift is clamped into 0 to 63.
int64_t sar_by_width(int64_t x, int64_t shift, uint8_t width);

// Logical right shift of the low width bits of x, then read at the width; the shift is clamped
// into 0 to 63, and a shift of the width or more gives 0 below 64 bits.
int64_t shr_by_width(int64_t x, int64_t shift, uint8_t width);

// The low width bits of a pattern read as a signed number of that width.
int64_t read_at_width(uint64_t pattern, uint8_t width);

// 8, 16, 32, or 64 for any other code.
unsigned bit_width_of(uint8_t width);

// The low width bits of x as an unsigned pattern.
uint64_t low_bits(int64_t x, uint8_t width);

// x with one bit set, cleared or inverted, then read at the width. A bit number of 64 or more
// changes nothing; one at or above the width changes nothing that survives the reading.
int64_t set_bit_by_width(int64_t x, uint64_t bit, uint8_t width);
int64_t clear_bit_by_width(int64_t x, uint64_t bit, uint8_t width);
int64_t toggle_bit_by_width(int64_t x, uint64_t bit, uint8_t width);

// Bit `bit` of the low width bits of x; 0 for a bit number at or above the width.
bool test_bit_by_width(int64_t x, uint64_t bit, uint8_t width);

// Counts over the low width bits of x: one bits, zero bits above the highest one bit, zero bits
// below the lowest one bit (the last two are the width when every bit is zero).
unsigned popcount_by_width(int64_t x, uint8_t width);
unsigned leading_zeros_by_width(int64_t x, uint8_t width);
unsigned trailing_zeros_by_width(int64_t x, uint8_t width);

// The low width bits of x with their bytes in reverse order, unsigned below 64 bits (a byte swap
// has no sign to keep) and the whole pattern read as signed at 64 bits.
int64_t byte_swap_by_width(int64_t x, uint8_t width);

// The low width bits of x in reverse order (bit i moves to width - 1 - i), read at the width.
int64_t reverse_bits_by_width(int64_t x, uint8_t width);

}  // namespace kiv
