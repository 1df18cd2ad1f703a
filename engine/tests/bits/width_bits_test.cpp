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

}  // namespace
}  // namespace kiv
