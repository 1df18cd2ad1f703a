/*
 * Runs calculator lines for the bitwise logic, shift and rotation built-ins and compares the
 * printed results and errors. Two arithmetic paths meet here: exact integers without a width work
 * on unbounded patterns, while plain numbers and calls with a width wrap to a signed value of that
 * many bits, 32 where neither an argument nor the settings say otherwise. Arithmetic right shifts
 * and rotations use a width even for exact integers. Kind checks tell the paths apart where the
 * printed values agree, and rows with several bad arguments pin the order of evaluation.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_bitwise_width;

// Operands written as 5 * exp(0) are plain numbers; 5 is an exact integer, and two exact integers combine
// as unbounded two's-complement patterns.

TEST(BitwiseFolds, CombineFromTheLeftAtTheWidthSetting) {
  // The negated forms negate after each pair, not once at the end: nand(1, 1, 1) goes from ~(1 &
  // 1) = -2 to ~(-2 & 1) = ~0 = -1, where a single final negation would give -2. Fractions are cut
  // first, so 250% is 2.5 and counts as 2. A lone argument comes back without a type check, which
  // is why a text passes through or. The plain 2^31 wraps to -2^31 at 32 bits.
  const LineCase cases[] = {
      {"and(5)", "5"},
      {"or(\"a\")", "a"},
      {"or(2^(31 * exp(0)), 0)", "-2,147,483,648"},
      {"and(-1, 0xFF)", "255"},
      {"xor(6, 3, 5)", "0"},
      {"xor(6 * exp(0), 3, 5)", "0"},
      {"nand(exp(0), 1, 1)", "-1"},
      {"nand(1, 1, 1)", "-1"},
      {"nor(0e0, 0)", "-1"},
      {"xnor(5 * exp(0), 5)", "-1"},
      {"and(7.9, 3)", "3"},
      {"and(250%, 3)", "2"},
      {"bitand(12, 10)", "8"},
      {"bitor(12, 10)", "14"},
      {"and(6, 3)", "2"},
      {"or(2^70, 1)", "1,180,591,620,717,411,303,425"},
      {"and(-1, 2^70 + 5)", "1,180,591,620,717,411,303,429"},
  };
  expect_lines(cases);
  // Two exact integers give a big integer even when the result is 0. One plain or hex-written
  // operand is enough to move the pair to the fixed width and a plain number.
  EXPECT_EQ(last_line_kind("and(6, 3)"), "BigInteger");
  EXPECT_EQ(last_line_kind("and(6, 1)"), "BigInteger");
  EXPECT_EQ(last_line_kind("and(6 * exp(0), 3)"), "Number");
  EXPECT_EQ(last_line_kind("and(6, 0x3)"), "Number");
}

TEST(BitwiseFolds, CountsAndOperandsAreCheckedInOrder) {
  // Operands are evaluated a pair at a time and checked when combined. That is why the division by
  // zero wins over the text in the two-operand row, but is not reached in the three-operand row,
  // where 1 and the text already fail. An integer beyond the width, such as 2^70, cannot be
  // combined with a plain number.
  const LineCase cases[] = {
      {"and()", "Evaluation error: and expects at least 1 argument"},
      {"bitxor()", "Evaluation error: xor expects at least 1 argument"},
      {"nand(1)", "Evaluation error: nand expects at least 2 arguments"},
      {"nxor(1)", "Evaluation error: xnor expects at least 2 arguments"},
      {"bitnor(1)", "Evaluation error: nor expects at least 2 arguments"},
      {"and(\"a\", 1)", "Evaluation error: and expects integer numeric operands"},
      {"and(1, \"a\")", "Evaluation error: and expects integer numeric operands"},
      {"and(\"a\", 1/0)", "Cannot divide by zero"},
      {"or(1, \"a\", 1/0)", "Evaluation error: or expects integer numeric operands"},
      {"and(2^70, 5 * exp(0))", "Evaluation error: and expects integer numeric operands"},
  };
  expect_lines(cases);
}

TEST(Complement, BigIntegersHaveNoWidthButAWidthArgumentGivesOne) {
  // Without a width the complement of n is -n - 1, so 5 gives -6 on both paths. At width 8, 0xF0
  // becomes 0x0F = 15, and at 32 bits the plain 2^31 becomes 2^31 - 1. The width is read before
  // the value is checked, so a bad width hides a bad value.
  const LineCase cases[] = {
      {"not(5)", "-6"},
      {"not(5 * exp(0))", "-6"},
      {"not(0, 8)", "-1"},
      {"not(0xF0, 8)", "15"},
      {"bitnot(2^(31 * exp(0)))", "2,147,483,647"},
      {"not(2^70)", "-1,180,591,620,717,411,303,425"},
      {"not(2^70, 64)", "Evaluation error: not expects integer numeric operand"},
      {"not(\"a\")", "Evaluation error: not expects integer numeric operand"},
      {"not(\"a\", \"w\")", "Evaluation error: Bit width must be an integer (8, 16, 32, 64)"},
      {"not(\"a\", 1/0)", "Cannot divide by zero"},
      {"not()", "Evaluation error: not expects 1 or 2 arguments"},
      {"bnot(1, 2, 3)", "Evaluation error: not expects 1 or 2 arguments"},
  };
  expect_lines(cases);
  EXPECT_EQ(last_line_kind("not(5)"), "BigInteger");
  EXPECT_EQ(last_line_kind("not(5, 64)"), "Number");
}

TEST(Shifts, ClampTheShiftAndCutToTheWidth) {
  // A negative shift counts as 0, and a left or logical right shift by the full width or more
  // leaves 0. Even a shift by 0 rereads the value as signed, so 0xFF at width 8 gives -1. Logical
  // right shifts bring in zeros at a width, but the exact -5 has no top bit to fill and rounds
  // down from -2.5 to -3. sar copies the sign bit, so long shifts settle at -1 or 0.
  const LineCase cases[] = {
      {"shl(exp(0), 31)", "-2,147,483,648"},
      {"shl(exp(0), 32)", "0"},
      {"shl(exp(0), -3)", "1"},
      {"shl(1, 31)", "2,147,483,648"},
      {"shl(1, 64, 64)", "-9,223,372,036,854,775,808"},
      {"lshift(1, 7, 8)", "-128"},
      {"shr(0xFF, 0, 8)", "-1"},
      {"shr(0xFF, 1, 8)", "127"},
      {"shr(0xFF, 9, 8)", "0"},
      {"shr(-exp(0), 1)", "2,147,483,647"},
      {"shr(-5, 1)", "-3"},
      {"rshift(-1, 1, 64)", "9,223,372,036,854,775,807"},
      {"sar(0x80, 1, 8)", "-64"},
      {"sar(-128, 100, 8)", "-1"},
      {"sar(64, 100, 8)", "0"},
      {"ashr(-16, 2)", "-4"},
  };
  expect_lines(cases);
  // The first row takes the unbounded path and the second the fixed width; sar gives a plain
  // number even for an exact integer without a width argument.
  EXPECT_EQ(last_line_kind("shl(1, 31)"), "BigInteger");
  EXPECT_EQ(last_line_kind("shl(1, 3, 32)"), "Number");
  EXPECT_EQ(last_line_kind("sar(-16, 2)"), "Number");
}

TEST(Shifts, BigIntegersShiftWithoutAWidthUpToTheSafetyLimit) {
  // The limit applies to right shifts too, although they shrink the value. In the last row
  // 2^3321900 has 999,992 digits and is allowed, but 100 more bits would make about 1,000,022
  // digits.
  const LineCase cases[] = {
      {"shl(2^70, 1)", "2,361,183,241,434,822,606,848"},
      {"shr(2^70, 70)", "1"},
      {"shl(2^70, -4)", "1,180,591,620,717,411,303,424"},
      {"shl(2^70, 100001)", "Evaluation error: Bit shift amount exceeds safety limit (100000)"},
      {"shr(2^70, 1e6)", "Evaluation error: Bit shift amount exceeds safety limit (100000)"},
      {"shl(2^70, 1, 64)", "Evaluation error: shl expects numeric value"},
      {"sar(2^70, 1)", "Evaluation error: sar expects numeric value"},
      // A result beyond a million digits is refused before it is made.
      {"shl((2^100000)^33 * 2^21900, 100)", "Mathematical overflow occurred"},
  };
  expect_lines(cases);
  // A shift of exactly 100000 is still accepted.
  EXPECT_EQ(last_line_kind("shl(2^70, 100000)"), "BigInteger");
}

TEST(Rotations, TurnWithinTheWidth) {
  // The amount is taken modulo the width: 9 at width 8 turns by 1, and -1 to the left equals 1 to
  // the right. The result is read as signed, so a bit that lands on top makes it negative. Without
  // a width argument the exact 1 turns within 32 bits.
  const LineCase cases[] = {
      {"rol(0x81, 1, 8)", "3"}, {"rol(0x40, 1, 8)", "-128"},
      {"ror(1, 1, 8)", "-128"}, {"rol(1, -1, 8)", "-128"},
      {"rol(1, 9, 8)", "2"},    {"rotr(1, 1)", "-2,147,483,648"},
      {"rotl(1, 3, 8)", "8"},   {"ror(1, 1, 64)", "-9,223,372,036,854,775,808"},
  };
  expect_lines(cases);
}

TEST(Shifts, WidthArgumentsKeepTheirLowByte) {
  // 264 is 256 + 8 and -248 is 8 - 256, so both have the low byte 8. A fraction is cut first,
  // making 16.9 into 16. Widths 12 and 0 do not act as 32, which would have printed -2^31 here.
  const LineCase cases[] = {
      {"shl(1, 7, 264)", "-128"},
      {"shl(1, 7, -248)", "-128"},
      {"shl(1, 31, 12)", "2,147,483,648"},
      {"shl(1, 31, 0)", "2,147,483,648"},
      {"shl(1, 15, 16.9)", "-32,768"},
      {"shl(1, 1, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"rol(1, 1, today)", "Evaluation error: Bit width must be an integer"},
  };
  expect_lines(cases);
}

TEST(Shifts, ArgumentsAreReadInEachBuiltinsOwnOrder) {
  // The count is checked before anything is evaluated, so the undefined name in the rotr row is
  // not reported. Messages use the short built-in name even for aliases such as lshift or rotr.
  const LineCase cases[] = {
      // shl and shr read the value last; sar, rol and ror first.
      {"shl(\"a\", \"b\")", "Evaluation error: Shift amount must be an integer"},
      {"shr(\"a\", 1, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"shl(\"a\", 1)", "Evaluation error: shl expects numeric value"},
      {"shl(\"a\", 1/0)", "Cannot divide by zero"},
      {"sar(\"a\", \"b\")", "Evaluation error: sar expects numeric value"},
      {"sar(\"a\", 1/0)", "Evaluation error: sar expects numeric value"},
      {"sar(1, \"b\", \"w\")", "Evaluation error: Shift amount must be an integer"},
      {"rol(\"a\", \"b\")", "Evaluation error: rol expects numeric value"},
      {"ror(1, \"b\", \"w\")", "Evaluation error: Rotate amount must be an integer"},
      {"ror(1, 1, \"w\")", "Evaluation error: Bit width must be an integer"},
      {"shl(1)", "Evaluation error: shl expects 2 or 3 arguments: shl(val, shift, [width])"},
      {"lshift(1, 2, 3, 4)", "Evaluation error: shl expects 2 or 3 arguments: shl(val, shift, [width])"},
      {"rshift(1)", "Evaluation error: shr expects 2 or 3 arguments: shr(val, shift, [width])"},
      {"ashr(1)", "Evaluation error: sar expects 2 or 3 arguments: sar(val, shift, [width])"},
      {"rotl(1)", "Evaluation error: rol expects 2 or 3 arguments: rol(val, shift, [width])"},
      {"rotr(1, nosuch, 3, 4)", "Evaluation error: ror expects 2 or 3 arguments: ror(val, shift, [width])"},
  };
  expect_lines(cases);
}

TEST(BitwiseWidthSetting, DecidesWhereNumbersWrap) {
  struct WidthCase {
    uint8_t width;
    const char* shl7;
    const char* shl15;
    const char* shl31;
    const char* shl63;
    const char* or_high;
  };
  // A shift by one less than the width lands on the sign bit and prints negative; a longer one
  // pushes the bit out and leaves 0. The last column is 0xFFFFFFFF cut to the width: all ones, so
  // -1, up to 32 bits, but an ordinary positive value at 64.
  const WidthCase widths[] = {
      {8, "-128", "0", "0", "0", "-1"},
      {16, "128", "-32,768", "0", "0", "-1"},
      {32, "128", "32,768", "-2,147,483,648", "0", "-1"},
      {64, "128", "32,768", "2,147,483,648", "-9,223,372,036,854,775,808", "4,294,967,295"},
  };
  for (const WidthCase& w : widths) {
    const LineCase cases[] = {
        {"shl(exp(0), 7)", w.shl7},   {"shl(exp(0), 15)", w.shl15},     {"shl(exp(0), 31)", w.shl31},
        {"shl(exp(0), 63)", w.shl63}, {"or(0xFFFFFFFF, 0)", w.or_high},
    };
    expect_lines(cases, settings_with_bitwise_width(w.width));
  }
}

}  // namespace
}  // namespace kiv
