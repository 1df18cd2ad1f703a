/*
 * Checks the bitwise operators and the comparisons through tables handed to expect_binary, where a
 * row holds a label, a left operand, an operator, a right operand and the expected result or error
 * text. The kind of the operands decides the rules: doubles work in a fixed signed width and
 * compare with a tolerance, while exact integers and rationals keep their full value. A width
 * passed after the table replaces the default, so the same operands can be followed at 8, 32 and
 * 64 bits. The builder around the expected value matters too, since num and big stand for
 * different kinds of number.
 */
#include <cmath>

#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

// With no width given, the rows see 32 signed bits: 4294967295 sets all of them and reads back as
// -1. A count of 70 is first clamped to 63, which still pushes the single bit out of the 32, so
// the result is 0. Shr fills with zeros, turning -1 into 2147483647, while BitSar copies the sign
// bit and stays at -1. The negated forms flip the whole word: 5 and 3 is 1, so nand gives -2.
TEST(BitwiseOperators, DoublesAtWidth32) {
  expect_binary({
      {"all ones and all ones", num(4294967295), BitAnd, num(4294967295), num(-1)},
      {"1 << 31", num(1), Shl, num(31), num(-2147483648.0)},
      {"1 << 70 is clamped to 63", num(1), Shl, num(70), num(0)},
      {"-1 >> 1 logical", num(-1), Shr, num(1), num(2147483647)},
      {"-1 sar 1", num(-1), BitSar, num(1), num(-1)},
      {"5 nand 3", num(5), BitNand, num(3), num(-2)},
      {"5 nor 3", num(5), BitNor, num(3), num(-8)},
      {"5 xnor 3", num(5), BitXnor, num(3), num(-7)},
      {"5 or 3", num(5), BitOr, num(3), num(7)},
      {"fractions truncate", num(5.9), BitAnd, num(3), num(1)},
      {"negative fractions truncate toward zero", num(-5.9), BitOr, num(0), num(-5)},
      {"rotate left within 32 bits", num(-2147483648.0), BitRol, num(1), num(1)},
  });
}

// At 8 bits, rotating 1 right moves its bit to the top place, worth 128, which reads as -128 when
// signed; 200 likewise becomes 200 - 256 = -56. A negative shift count is taken as 0, but a
// negative rotation count reverses the direction, so rol by -1 equals ror by 1.
TEST(BitwiseOperators, DoublesAtWidth8) {
  expect_binary(
      {
          {"1 ror 1", num(1), BitRor, num(1), num(-128)},
          {"200 and 255", num(200), BitAnd, num(255), num(-56)},
          {"negative shift counts as 0", num(1), Shl, num(-3), num(1)},
          {"negative rotation turns the other way", num(1), BitRol, num(-1), num(-128)},
      },
      width(8));
}

TEST(BitwiseOperators, DoublesAtWidth64) {
  // The lone bit lands on the sign bit, so the result is -2^63, expected here as an integer and
  // not as a double.
  expect_binary({{"1 << 63", num(1), Shl, num(63), Value::integer(mpz_class(-1) << 63)}}, width(64));
}

// Exact integers act as two's complement numbers without an upper end: -1 and 2^80 is 2^80, and -5
// >> 1 floors -2.5 to -3. BitSar and the rotations still need a fixed word, so they give a plain
// number and refuse a 70-bit operand or count. A left shift stops at 100000 bits, whereas a right
// shift by 2^40 simply leaves 0; only a count that is negative or as large as 2^64 is refused
// there.
TEST(BitwiseOperators, ExactIntegersIgnoreTheWidth) {
  expect_binary({
      {"all ones and all ones", big(4294967295), BitAnd, big(4294967295), big(4294967295)},
      {"1 << 31", big(1), Shl, big(31), big(2147483648)},
      {"-1 >> 1", big(-1), Shr, big(1), big(-1)},
      {"-5 >> 1 floors", big(-5), Shr, big(1), big(-3)},
      {"-1 sar 1 is still a number", big(-1), BitSar, big(1), num(-1)},
      {"2^100 << 1", pow_of(2, 100), Shl, big(1), pow_of(2, 101)},
      {"-1 and 2^80", big(-1), BitAnd, pow_of(2, 80), pow_of(2, 80)},
      {"nand", big(5), BitNand, big(3), big(-2)},
      {"xnor", big(5), BitXnor, big(3), big(-7)},
      {"shift beyond the limit", big(1), Shl, big(100001),
       says("Bit shift amount exceeds safety limit (100000)")},
      {"negative shift", big(1), Shl, big(-1), says("Bit shift amount too large")},
      {"negative right shift", big(1), Shr, big(-1), says("Bit shift amount too large")},
      {"right shift beyond 64 bits", big(1), Shr, pow_of(2, 64), says("Bit shift amount too large")},
      {"huge right shift empties", pow_of(2, 100), Shr, pow_of(2, 40), big(0)},
      {"rotate a 70-bit operand", pow_of(2, 70), BitRol, big(1),
       says("Operand too large for rotate/sar operation")},
      {"rotate by a 70-bit count", big(1), BitRol, pow_of(2, 70),
       says("Shift amount too large for rotate/sar operation")},
  });
  // The width reaches the rotation, which gives -128 as it does for doubles, but not the and: 200
  // stays 200 where the double became -56. A negative shift is an error here, not a count of 0.
  expect_binary(
      {
          {"1 ror 1 at 8 bits", big(1), BitRor, big(1), num(-128)},
          {"200 and 255 at 8 bits", big(200), BitAnd, big(255), big(200)},
          {"negative shift at 8 bits", big(1), Shl, big(-3), says("Bit shift amount too large")},
      },
      width(8));
  // The exact operand keeps +2^63, where the double at the same width wraps to -2^63.
  expect_binary({{"1 << 63 at 64 bits", big(1), Shl, big(63), Value::integer(mpz_class(1) << 63)}},
                width(64));
}

// Other kinds are first reduced to a whole number: 50% is 0.5 and truncates to 0, 5 m drops its
// unit so that 5 xor 1 is 4, and 7/2 truncates to 3. Rationals are the exception and are refused,
// although the double 5.9 is accepted. The left operand is checked before the right, which decides
// the message when both are texts.
TEST(BitwiseOperators, NumericViewsOfOtherKinds) {
  expect_binary({
      {"rational and integer", rat(59, 10), BitAnd, big(3),
       says("Unsupported operator 'BitAnd' on rational fractions")},
      {"50% or 0", pct(50), BitOr, big(0), num(0)},
      {"5 m xor 1", qty(5, "m"), BitXor, big(1), num(4)},
      {"true and 1", boolean(true), BitAnd, big(1), num(1)},
      {"text and 1", text("a"), BitAnd, big(1), says("Bitwise operation requires numeric left operand")},
      {"1 and text", big(1), BitAnd, text("a"), says("Bitwise operation requires numeric right operand")},
      {"text and text names the left", text("a"), BitAnd, text("b"),
       says("Bitwise operation requires numeric left operand")},
      {"two fractions", frac(7, 2), BitAnd, frac(3, 1), num(3)},
      {"one-by-one matrix", matrix(1, 1, {6}), BitAnd, big(3), num(2)},
  });
}

// The tolerance does not grow with the operands: 1e-13 equals 0, yet 1e20 and 1e20 + 1e5 differ,
// though their relative gap is only about 1e-15. With NaN both Eq and Neq are false, so Neq must
// not be written as the negation of Eq.
TEST(Comparisons, DoublesWithAnAbsoluteTolerance) {
  expect_binary({
      {"0.1 + 0.2 = 0.3", num(0.1 + 0.2), Eq, num(0.3), boolean(true)},
      {"1e-13 = 0", num(1e-13), Eq, num(0), boolean(true)},
      {"absolute tolerance", num(1e20), Eq, num(1e20 + 1e5), boolean(false)},
      {"not equal", num(1), Neq, num(2), boolean(true)},
      {"less", num(1), Lt, num(2), boolean(true)},
      {"less or equal", num(2), Lte, num(2), boolean(true)},
      {"greater", num(1), Gt, num(2), boolean(false)},
      {"greater or equal", num(1), Gte, num(2), boolean(false)},
      {"NaN is not unequal", num(NAN), Neq, num(1), boolean(false)},
      {"NaN is not equal", num(NAN), Eq, num(NAN), boolean(false)},
  });
}

// 10^30 and 10^30 + 1 would round to the same double, so this row fails if integers are ever
// compared through doubles. Mixed pairs are compared by value, whatever the kind or written form
// of each side.
TEST(Comparisons, ExactNumbersCompareExactly) {
  expect_binary({
      {"10^30 vs 10^30 + 1", pow_of(10, 30), Eq, Value::integer(mpz_class("1000000000000000000000000000001")),
       boolean(false)},
      {"integer order", big(-3), Lt, big(2), boolean(true)},
      {"1/3 = 2/6", rat(1, 3), Eq, rat(2, 6), boolean(true)},
      {"rational order", rat(1, 3), Gt, rat(1, 2), boolean(false)},
      {"integer with rational", big(1), Lt, rat(3, 2), boolean(true)},
      {"integer with double", big(2), Eq, num(2), boolean(true)},
      {"rational with double", rat(1, 2), Gte, num(0.5), boolean(true)},
      {"fraction with integer", frac(1, 2), Lt, big(1), boolean(true)},
      {"based integer", based(5, IntegerForm::Hex), Eq, big(5), boolean(true)},
  });
}

// Even equality is refused for these pairs, so it yields an error and not false. A small fraction
// compares with an exact integer but not with a double, even a whole one such as 1.
TEST(Comparisons, KindsWithoutAnOrder) {
  expect_binary({
      {"two texts", text("a"), Eq, text("a"), says("Incompatible operand types for binary operation")},
      {"two booleans", boolean(true), Eq, boolean(true),
       says("Incompatible operand types for binary operation")},
      {"boolean plus number", boolean(true), Add, num(1),
       says("Incompatible operand types for binary operation")},
      {"fraction with double", frac(1, 2), Lt, num(1),
       says("Incompatible operand types for binary operation")},
      {"empty values", Value(), Eq, Value(), says("Incompatible operand types for binary operation")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
