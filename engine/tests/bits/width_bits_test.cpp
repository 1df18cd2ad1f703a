/*
 * Exercises bit operations on an int64_t that is treated as a narrower integer of a given width.
 * The tables pin two things: which input bits count, and how the result is read back, which for
 * most operations is as a signed number of that width. Counts and positions that are negative or
 * too large have defined results, and rows at the edges of each width fix them. The functions are
 * called directly and no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "kiv/engine/core/bits/width_bits.h"

namespace kiv {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

struct MaskCase {
  int64_t count;
  uint8_t width;
  int64_t expected;
};

// Seven ones at width 8 make 127, but eight also fill the sign bit, so the result reads as -1.
// Counts at or above the width give the full mask, and negative counts give 0. Width 0 does not
// empty the mask: count 3 still gives 7.
TEST(WidthBits, LowBitsMaskIsReadAtTheWidth) {
  const MaskCase cases[] = {
      {0, 8, 0},        {0, 64, 0},      {-5, 32, 0},  {8, 8, -1},      {7, 8, 127},
      {100, 8, -1},     {16, 32, 65535}, {32, 32, -1}, {15, 16, 32767}, {64, 64, -1},
      {63, 64, kMax64}, {1000, 64, -1},  {3, 0, 7},    {70, 12, -1},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(low_bits_mask(c.count, c.width), c.expected)
        << "count " << c.count << " width " << int{c.width};
  }
}

struct RangeCase {
  int64_t start, count;
  uint8_t width;
  int64_t expected;
};

// Bits 4 to 7 at width 8 are 0xF0, which reads as -16. A range that runs over the top is cut:
// start 30, count 4 at width 32 keeps bits 30 and 31 only. A negative start gives 0 instead of a
// shortened range.
TEST(WidthBits, BitRangeMaskDropsBitsAtOrAboveTheWidth) {
  const RangeCase cases[] = {
      {4, 4, 8, -16},          {0, 4, 8, 15},
      {10, 4, 8, 0},           {60, 10, 64, -1152921504606846976},
      {0, 64, 64, -1},         {63, 5, 64, kMin64},
      {64, 1, 64, 0},          {0, 0, 8, 0},
      {0, 0, 64, 0},           {-1, 4, 64, 0},
      {3, -2, 64, 0},          {0, 1000, 32, -1},
      {8, 8, 16, -256},        {30, 4, 32, -1073741824},
      {31, 1, 64, 2147483648},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(bit_range_mask(c.start, c.count, c.width), c.expected)
        << "start " << c.start << " count " << c.count << " width " << int{c.width};
  }
}

struct WidthShiftCase {
  int64_t x, shift;
  uint8_t width;
  int64_t expected;
};

// The input is first cut to the width and its sign taken there: 0x80 at width 8 is -128, so one
// step gives -64. Oversized shifts leave 0 or -1 by sign, and a negative shift leaves the value
// alone.
TEST(WidthBits, ArithmeticShiftKeepsTheSignAtTheWidth) {
  const WidthShiftCase cases[] = {
      {-16, 2, 8, -4},     {0x80, 1, 8, -64},    {-1, 200, 64, -1},       {64, -3, 32, 64},
      {127, 100, 8, 0},    {-128, 100, 8, -1},   {0x1FF, 0, 8, -1},       {kMin64, 63, 64, -1},
      {kMax64, 62, 64, 1}, {0x8000, 15, 16, -1}, {0x7FFFFFFF, 31, 32, 0},
  };
  for (const WidthShiftCase& c : cases) {
    EXPECT_EQ(sar_by_width(c.x, c.shift, c.width), c.expected)
        << c.x << " sar " << c.shift << " width " << int{c.width};
  }
}

// The value is cut to the width without its sign, shifted, then read as signed again: 255 by 0 at
// width 8 is -1, by 1 is 127. A shift of 100 at width 64 still gives 1, the result of a shift by
// 63, while 40 at width 32 gives 0.
TEST(WidthBits, LogicalShiftFillsWithZerosAtTheWidth) {
  const WidthShiftCase cases[] = {
      {-1, 1, 32, 2147483647}, {-1, 0, 16, -1},   {-1, 40, 32, 0}, {-1, 100, 64, 1},
      {255, 0, 8, -1},         {255, 1, 8, 127},  {-1, 8, 8, 0},   {-1, 7, 8, 1},
      {-1, 1, 64, kMax64},     {0x1F0, 4, 8, 15}, {-1, -5, 8, -1},
  };
  for (const WidthShiftCase& c : cases) {
    EXPECT_EQ(shr_by_width(c.x, c.shift, c.width), c.expected)
        << c.x << " shr " << c.shift << " width " << int{c.width};
  }
}

struct PatternCase {
  int64_t x;
  uint8_t width;
  unsigned popcount, leading, trailing;
  int64_t swapped, reversed;
};

// Bits above the width are ignored, so 0x100 at width 8 looks like zero, and zero counts a full
// width of leading and trailing zeros. Reversed results are read as signed, but swapped ones below
// width 64 are not: -1 at width 8 swaps to 255 and reverses to -1. Width 0 acts as 64.
TEST(WidthBits, CountsAndReorderingsSeeOnlyTheLowWidthBits) {
  const PatternCase cases[] = {
      {-1, 8, 8, 0, 0, 255, -1},
      {0, 8, 0, 8, 8, 0, 0},
      {0x100, 8, 0, 8, 8, 0, 0},
      {0x80, 8, 1, 0, 7, 128, 1},
      {1, 16, 1, 15, 0, 256, -32768},
      {0x1234, 16, 5, 3, 2, 0x3412, 0x2C48},
      {1, 32, 1, 31, 0, 1 << 24, kMin64 >> 32},
      {0x80, 32, 1, 24, 7, int64_t{1} << 31, 0x01000000},
      {-1, 64, 64, 0, 0, -1, -1},
      {1, 64, 1, 63, 0, int64_t{1} << 56, kMin64},
      {0x80, 0, 1, 56, 7, kMin64, int64_t{1} << 56},
  };
  for (const PatternCase& c : cases) {
    // Five checks share each row, so the trace names the input for whichever of them fails.
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << int{c.width});
    EXPECT_EQ(popcount_by_width(c.x, c.width), c.popcount);
    EXPECT_EQ(leading_zeros_by_width(c.x, c.width), c.leading);
    EXPECT_EQ(trailing_zeros_by_width(c.x, c.width), c.trailing);
    EXPECT_EQ(byte_swap_by_width(c.x, c.width), c.swapped);
    EXPECT_EQ(reverse_bits_by_width(c.x, c.width), c.reversed);
  }
}

// An index past the width, or past 63, must leave the value unchanged, up to UINT64_MAX. Testing
// such a bit answers false even for -1: bit 40 is set at width 64 but not at width 32.
TEST(WidthBits, SingleBitsBeyondTheWidthOr64ChangeNothingThatSurvives) {
  EXPECT_EQ(set_bit_by_width(0, 7, 8), -128);
  EXPECT_EQ(set_bit_by_width(0, 8, 8), 0);
  EXPECT_EQ(set_bit_by_width(5, 64, 64), 5);
  EXPECT_EQ(set_bit_by_width(5, UINT64_MAX, 32), 5);
  EXPECT_EQ(clear_bit_by_width(-1, 0, 32), -2);
  EXPECT_EQ(clear_bit_by_width(0xFF, 7, 8), 127);
  EXPECT_EQ(toggle_bit_by_width(0, 31, 32), -2147483648);
  EXPECT_EQ(toggle_bit_by_width(0, 63, 64), kMin64);
  EXPECT_TRUE(test_bit_by_width(-1, 40, 64));
  EXPECT_FALSE(test_bit_by_width(-1, 40, 32));
  EXPECT_FALSE(test_bit_by_width(-1, 64, 64));
  // The low bits come back unsigned: 65535 here, not -1.
  EXPECT_EQ(low_bits(-1, 16), 0xFFFFu);
}

}  // namespace
}  // namespace kiv
