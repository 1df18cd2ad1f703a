/*
 * Runs calculator lines that count, reorder, mask and change single bits, and compares the printed
 * results and errors. The outcome depends on three things: whether the operand is a plain number
 * or an exact integer, whether a width argument is given, and the bitwise width in the settings,
 * which acts as 32 where a table passes no settings. The tables therefore repeat similar calls
 * with one of these changed. Error rows pin which argument is read first, and the kind checks pin
 * the result type that the printed text hides.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_bitwise_width;

// Operands written as 5 * exp(0) are plain numbers; 5 is an exact integer, which the single-bit
// built-ins treat as an unbounded two's-complement pattern when no width is given.

TEST(BitCounts, CountTheLowBitsOfTheWidth) {
  // Bits above the width are cut off first: at width 8, 0x101 keeps only its lowest bit and has
  // parity 1, and 0x100 becomes zero. A zero has as many leading or trailing zeros as the width,
  // here 32 or the given 8 or 64.
  const LineCase cases[] = {
      {"popcount(-exp(0))", "32"},
      {"popcount(-1, 8)", "8"},
      {"popcount(-1, 64)", "64"},
      {"popcount(0)", "0"},
      {"count_ones(0xF0)", "4"},
      {"parity(7)", "1"},
      {"parity(0x101, 8)", "1"},
      {"parity(3)", "0"},
      {"clz(1)", "31"},
      {"clz(0)", "32"},
      {"clz(-1)", "0"},
      {"clz(0, 8)", "8"},
      {"leading_zeros(0x100, 8)", "8"},
      {"ctz(8)", "3"},
      {"ctz(0)", "32"},
      {"trailing_zeros(0x100, 8)", "8"},
      {"count_trailing_zeros(0, 64)", "64"},
  };
  expect_lines(cases);
}

TEST(BitCounts, AFloatCountsAtTheWidthAndAnExactIntegerItsMagnitude) {
  struct WidthCase {
    uint8_t width;
    const char* ones;
  };
  const WidthCase widths[] = {{8, "8"}, {16, "16"}, {32, "32"}, {64, "64"}};
  for (const WidthCase& w : widths) {
    // Without a width, the exact -255 counts the ones of 255, which are 8, whatever the setting.
    // The plain -1 is a pattern of ones as wide as the setting.
    const LineCase cases[] = {
        {"popcount(-exp(0))", w.ones},
        {"popcount(-1)", "1"},
        {"bitcount(-1.0)", "1"},
        {"popcount(-255)", "8"},
    };
    expect_lines(cases, settings_with_bitwise_width(w.width));
  }
  // A width argument switches an exact integer from its magnitude to the low bits: -255 at width 8
  // is 256 - 255 = 1, a single one. An integer as large as -(2^70) is refused once a width is
  // given, but is counted without one.
  const LineCase cases[] = {
      {"popcount(2^40)", "1"},
      {"popcount(2^40, 32)", "0"},
      {"popcount(2^40, 64)", "1"},
      {"popcount(-255, 8)", "1"},
      {"popcount(-(2^70))", "1"},
      {"popcount(2^64 - 1)", "64"},
      {"popcount(-(2^70), 64)", "Evaluation error: popcount expects numeric value"},
  };
  expect_lines(cases);
  // The count is a plain number even when the operand is a big integer.
  EXPECT_EQ(last_line_kind("popcount(-(2^70))"), "Number");
  EXPECT_EQ(last_line_kind("popcount(-255)"), "Number");
}

TEST(ByteAndBitOrder, BswapIsUnsignedAndReverseBitsSigned) {
  // At 16 bits, 0x1234 turns into 0x3412 = 13,330, and at 32 bits 0x80 moves to the top byte and
  // still prints positive. At 64 bits bswap results are signed, so the same 0x80 prints as -2^63.
  // Reversing 1 at 8 bits sets bit 7, which is the sign bit, hence -128.
  const LineCase cases[] = {
      {"bswap(0x1234, 16)", "13,330"},
      {"hex(bswap(0x1234, 16))", "0x3412"},
      {"bswap(1, 32)", "16,777,216"},
      {"bswap(0x80, 32)", "2,147,483,648"},
      {"byteswap(0x80, 8)", "128"},
      {"swap_bytes(0x80, 64)", "-9,223,372,036,854,775,808"},
      {"bswap(1, 64)", "72,057,594,037,927,936"},
      {"reverse_bits(1, 8)", "-128"},
      {"bitrev(0x80, 8)", "1"},
      {"revbits(1, 16)", "-32,768"},
      {"reverse_bits(1)", "-2,147,483,648"},
      {"reverse_bits(1, 64)", "-9,223,372,036,854,775,808"},
  };
  expect_lines(cases);
}

TEST(Masks, SetRunsOfBitsReadAtTheWidth) {
  // A run that passes the top of the width is cut there: start 28 with length 8 at 32 bits sets
  // only bits 28 to 31, and because the top bit is the sign, the result is -2^28. A start outside
  // the width or a length that is not positive gives 0. Arguments are checked as start, length,
  // width, so the first bad one names the message even if a later one divides by zero.
  const LineCase cases[] = {
      {"mask(4)", "15"},
      {"mask(0)", "0"},
      {"mask(-3)", "0"},
      {"mask(40)", "-1"},
      {"mask(4, 4)", "240"},
      {"bitmask(28, 8, 32)", "-268,435,456"},
      {"mask(64, 4)", "0"},
      {"mask(-1, 4)", "0"},
      {"mask(0, 0)", "0"},
      {"mask(0, 64, 64)", "-1"},
      {"bit_mask(60, 10, 64)", "-1,152,921,504,606,846,976"},
      {"mask(\"a\")", "Evaluation error: mask expects integer number of bits"},
      {"mask(\"a\", 1/0)", "Evaluation error: mask start must be an integer"},
      {"mask(1, \"a\", \"w\")", "Evaluation error: mask length must be an integer"},
      {"mask(1, 2, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"mask()", "Evaluation error: mask expects 1, 2, or 3 arguments: mask(n) or mask(start, len, [width])"},
      {"mask(1, 2, 3, 4)",
       "Evaluation error: mask expects 1, 2, or 3 arguments: mask(n) or mask(start, len, [width])"},
  };
  expect_lines(cases);
  // The same run can change sign with the width: mask(4, 4) is 0xF0, printed as 240 at 32 bits but
  // as -16 at 8 bits.
  const LineCase at8[] = {{"mask(8)", "-1"}, {"mask(7)", "127"}, {"mask(4, 4)", "-16"}};
  expect_lines(at8, settings_with_bitwise_width(8));
  const LineCase at64[] = {{"mask(64)", "-1"}, {"mask(63)", "9,223,372,036,854,775,807"}};
  expect_lines(at64, settings_with_bitwise_width(64));
}

TEST(SingleBits, NumbersChangeOneBitAtTheWidth) {
  // With a width in force, an index outside it leaves the value alone and tests as 0. Bit 0 of 5
  // is set, yet testing index -1 gives 0, so a negative index is not taken as 0 on this path. The
  // value is cut to the width before the change: 0x100 at width 8 becomes 0, and setting bit 0
  // then gives 1.
  const LineCase cases[] = {
      {"set_bit(0e0, 3)", "8"},
      {"set_bit(0, 7, 8)", "-128"},
      {"setbit(0x100, 0, 8)", "1"},
      {"set_bit(0e0, 40)", "0"},
      {"set_bit(5 * exp(0), -1)", "5"},
      {"set_bit(5 * exp(0), 64)", "5"},
      {"clear_bit(-exp(0), 0)", "-2"},
      {"clear_bit(0xFF, 7, 8)", "127"},
      {"toggle_bit(5, 0)", "4"},
      {"toggle_bit(0e0, 31)", "-2,147,483,648"},
      {"flipbit(0, 31, 64)", "2,147,483,648"},
      {"test_bit(5, 2)", "1"},
      {"test_bit(5, 1)", "0"},
      {"test_bit(5 * exp(0), -1)", "0"},
      {"test_bit(-exp(0), 40)", "0"},
      {"test_bit(-1, 40, 64)", "1"},
      {"bit(6, 1)", "1"},
      {"clr(3, 0)", "2"},
  };
  expect_lines(cases);
}

TEST(SingleBits, BigIntegersWithoutAWidthChangeTheUnboundedPattern) {
  // On this path a negative index is read as 0, so index -5 adds 1 to 2^70. Negative values have
  // endless ones on the left: toggling bit 70 of -1 clears it and gives -1 - 2^70, and bit 1000000
  // of -(2^70) tests as 1. Setting and toggling stop at index 100000 because they could grow the
  // value, while testing has no such limit. The long product is 2^(33 * 100000 + 21900) =
  // 2^3321900, so exactly that bit is set.
  const LineCase cases[] = {
      {"set_bit(0, 3)", "8"},
      {"set_bit(0, 7)", "128"},
      {"set_bit(0, 40)", "1,099,511,627,776"},
      {"clear_bit(-1, 0)", "-2"},
      {"toggle_bit(-1, 70)", "-1,180,591,620,717,411,303,425"},
      {"test_bit(-1, 40)", "1"},
      {"test_bit(5, -1)", "1"},
      {"set_bit(2^70, 0)", "1,180,591,620,717,411,303,425"},
      {"set_bit(2^70, -5)", "1,180,591,620,717,411,303,425"},
      {"set_bit(2^70, 100001)", "Evaluation error: Bit index exceeds safety limit"},
      {"togglebit(2^70, 1e9)", "Evaluation error: Bit index exceeds safety limit"},
      {"test_bit(2^70, 70)", "1"},
      {"test_bit(2^70, 1000000)", "0"},
      {"test_bit(-(2^70), 1000000)", "1"},
      {"set_bit(-(2^70), 0, 64)", "Evaluation error: set_bit expects numeric value"},
      {"test_bit(set_bit((2^100000)^33 * 2^21900, 99999), 99999)", "1"},
      {"test_bit((2^100000)^33 * 2^21900, 3321900)", "1"},
  };
  expect_lines(cases);
  // The unbounded path gives a big integer even for a small 128, and index 100000 is the last one
  // allowed. A width argument or a bit test gives a plain number.
  EXPECT_EQ(last_line_kind("set_bit(0, 7)"), "BigInteger");
  EXPECT_EQ(last_line_kind("set_bit(2^70, 100000)"), "BigInteger");
  EXPECT_EQ(last_line_kind("test_bit(2^70, 70)"), "Number");
  EXPECT_EQ(last_line_kind("set_bit(0, 7, 8)"), "Number");
}

TEST(SingleBits, TheBitIsReadBeforeTheWidthAndTheValueLast) {
  // Several rows hold more than one bad argument, so the message shows which was met first.
  // Messages use one name per built-in, whichever alias was typed: get_bit reports test_bit and
  // bitcount reports popcount.
  const LineCase cases[] = {
      {"set_bit(\"a\", \"b\")", "Evaluation error: Bit index must be an integer"},
      {"set_bit(\"a\", 1, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"set_bit(\"a\", 1)", "Evaluation error: set_bit expects numeric value"},
      {"clear_bit(\"a\", 1/0)", "Cannot divide by zero"},
      {"toggle_bit(\"a\", 1, 8)", "Evaluation error: toggle_bit expects numeric value"},
      {"test_bit(1, \"b\", 1/0)", "Evaluation error: Bit index must be an integer"},
      {"get_bit(\"a\", 1)", "Evaluation error: test_bit expects numeric value"},
      {"bitcount(1, 2, 3)", "Evaluation error: popcount expects 1 or 2 arguments: popcount(val, [width])"},
      {"set_bit(1)", "Evaluation error: set_bit expects 2 or 3 arguments: set_bit(val, bit, [width])"},
      {"clearbit(1)", "Evaluation error: clear_bit expects 2 or 3 arguments: clear_bit(val, bit, [width])"},
      {"flip_bit(1)", "Evaluation error: toggle_bit expects 2 or 3 arguments: toggle_bit(val, bit, [width])"},
      {"testbit(1)", "Evaluation error: test_bit expects 2 or 3 arguments: test_bit(val, bit, [width])"},
  };
  expect_lines(cases);
}

TEST(BitCounts, TheValueIsReadBeforeTheWidthExceptByPopcount) {
  // The value's own error wins over a division by zero in the width for clz, but popcount with the
  // same two arguments reports the division.
  const LineCase cases[] = {
      {"parity(\"a\", \"w\")", "Evaluation error: parity expects numeric value"},
      {"clz(\"a\", 1/0)", "Evaluation error: clz expects numeric value"},
      {"ctz(1, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"bswap(\"a\")", "Evaluation error: bswap expects numeric value"},
      {"reverse_bits(\"a\", 8)", "Evaluation error: reverse_bits expects numeric value"},
      {"popcount(\"a\", \"w\")", "Evaluation error: Bit width must be an integer"},
      {"popcount(\"a\", 1/0)", "Cannot divide by zero"},
      {"popcount(\"a\")", "Evaluation error: popcount expects numeric value"},
      {"parity()", "Evaluation error: parity expects 1 or 2 arguments: parity(val, [width])"},
      {"clz(1, 2, 3)", "Evaluation error: clz expects 1 or 2 arguments: clz(val, [width])"},
      {"count_trailing_zeros()", "Evaluation error: ctz expects 1 or 2 arguments: ctz(val, [width])"},
      {"swap_bytes()", "Evaluation error: bswap expects 1 or 2 arguments: bswap(val, [width])"},
      {"revbits()", "Evaluation error: reverse_bits expects 1 or 2 arguments: reverse_bits(val, [width])"},
  };
  expect_lines(cases);
}

TEST(BitwiseWidthSetting, DecidesWhatTheCountsSee) {
  struct WidthCase {
    uint8_t width;
    const char* clz1;
    const char* ctz0;
    const char* bswap80;
    const char* reverse1;
    const char* top_bit;  // the highest bit of the width set in a plain zero
  };
  // The last column is an expression and not an expected text. Setting the top bit of zero must
  // give the same signed value as reversing 1, so both share the reverse1 result.
  const WidthCase widths[] = {
      {8, "7", "8", "128", "-128", "set_bit(0e0, 7)"},
      {16, "15", "16", "32,768", "-32,768", "set_bit(0e0, 15)"},
      {32, "31", "32", "2,147,483,648", "-2,147,483,648", "set_bit(0e0, 31)"},
      {64, "63", "64", "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808", "set_bit(0e0, 63)"},
  };
  for (const WidthCase& w : widths) {
    const LineCase cases[] = {
        {"clz(1)", w.clz1},         {"ctz(0)", w.ctz0},
        {"bswap(0x80)", w.bswap80}, {"reverse_bits(1)", w.reverse1},
        {w.top_bit, w.reverse1},
    };
    expect_lines(cases, settings_with_bitwise_width(w.width));
  }
}

}  // namespace
}  // namespace kiv
