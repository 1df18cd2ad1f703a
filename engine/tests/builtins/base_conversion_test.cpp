/*
 * Runs calculator lines that convert integers to and from other bases and compares the printed
 * result or error text. Two directions are covered: integers tagged or written in a base, and
 * digit texts read back into integers. Most checks are tables handed to expect_lines, with
 * settings added where the bitwise width matters. Printed text does not reveal the type of the
 * value, so last_line_kind checks that separately. The error rows also fix the order in which
 * arguments are read, because the first failure decides the message.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_bitwise_width;

TEST(BaseTags, TagAnyExactIntegerWithTheBaseItIsShownIn) {
  // The value must be whole, not necessarily written as an integer: 6/2 and 5 * exp(0) both pass,
  // while 2.5, a length and a flag are refused. Errors repeat the tag as typed, unlike to_base
  // below, which reports its lower-case name even for TO_BASE.
  const LineCase cases[] = {
      {"hex(255)", "0xFF"},
      {"to_hex(0)", "0x0"},
      {"hex(2^70)", "0x400000000000000000"},
      {"bin(10)", "0b1010"},
      {"binary(5 * exp(0))", "0b101"},
      {"oct(8)", "0o10"},
      {"octe(511)", "0o777"},
      {"dec(0xff)", "255"},
      {"hex(0b1010)", "0xA"},
      {"hex(6/2)", "0x3"},
      {"ToHex(2.5)", "Evaluation error: ToHex expects integer arguments"},
      {"hex(3 m)", "Evaluation error: hex expects integer arguments"},
      {"to_bin(true)", "Evaluation error: to_bin expects integer arguments"},
      // A tag that is also a keyword keeps its spelling too.
      {"HEX(2.5)", "Evaluation error: HEX expects integer arguments"},
      {"Bin(0.5)", "Evaluation error: Bin expects integer arguments"},
      {"OCT(1.5)", "Evaluation error: OCT expects integer arguments"},
      {"UINT(1.5)", "Evaluation error: UINT expects integer arguments"},
      {"HEX(1, 2)", "Evaluation error: Function 'HEX' expects 1 argument(s), got 2"},
      {"hex(1, 2)", "Evaluation error: Function 'hex' expects 1 argument(s), got 2"},
      {"hex(1/0)", "Cannot divide by zero"},
  };
  expect_lines(cases);
  // Small and large values share one kind, so the size of the integer does not change how a tagged
  // result behaves by type.
  EXPECT_EQ(last_line_kind("hex(255)"), "BasedInteger");
  EXPECT_EQ(last_line_kind("hex(2^70)"), "BasedInteger");
}

TEST(BaseTags, NegativeIntegersAreShownAtTheBitwiseWidth) {
  struct WidthCase {
    uint8_t width;
    const char* hex;
    const char* uint;
  };
  // At width w, -1 is shown as 2^w - 1. For 8 bits that is 256 - 1 = 255, or 0xFF.
  const WidthCase widths[] = {
      {8, "0xFF", "255"},
      {16, "0xFFFF", "65,535"},
      {32, "0xFFFFFFFF", "4,294,967,295"},
      {64, "0xFFFFFFFFFFFFFFFF", "18,446,744,073,709,551,615"},
  };
  for (const WidthCase& w : widths) {
    const LineCase cases[] = {{"hex(-1)", w.hex}, {"uint(-1)", w.uint}};
    expect_lines(cases, settings_with_bitwise_width(w.width));
  }
}

TEST(ToBase, WritesDigitsInAnyBaseAndTagsTheFourCommonOnes) {
  // The radix is cut to a whole number and clamped to the unsigned 32-bit range before the range
  // check, so 2.9 acts as 2, -3 is reported as 0 and 1e20 as 4294967295. The value is checked
  // before the radix: with 2.5 and 99 both wrong, the message is about 2.5. Digits above 9 are
  // upper-case letters, so 35 is Z, and 255 in base 36 is 7 * 36 + 3, written 73.
  const LineCase cases[] = {
      {"to_base(255, 16)", "0xFF"},
      {"to_base(10, 2.9)", "0b1010"},
      {"to_base(64, 8)", "0o100"},
      {"to_base(0xff, 10)", "255"},
      {"to_base(255, 36)", "73"},
      {"to_base(-35, 36)", "-Z"},
      {"to_base(0, 7)", "0"},
      {"to_base(2^64, 3)", "11112220022122120101211020120210210211221"},
      {"TO_BASE(2.5, 16)", "Evaluation error: to_base expects integer arguments"},
      {"to_base(2.5, 99)", "Evaluation error: to_base expects integer arguments"},
      {"to_base(10, 1)", "Evaluation error: Radix 1 out of range [2, 36]"},
      {"to_base(10, 37)", "Evaluation error: Radix 37 out of range [2, 36]"},
      {"to_base(10, -3)", "Evaluation error: Radix 0 out of range [2, 36]"},
      {"to_base(10, 1e20)", "Evaluation error: Radix 4294967295 out of range [2, 36]"},
      {"to_base(10, \"a\")", "Evaluation error: to_base radix must be an integer between 2 and 36"},
      {"to_base(10)", "Evaluation error: Function 'to_base' expects 2 argument(s), got 1"},
  };
  expect_lines(cases);
  // Base 16 yields the same kind as hex(), but base 36 has no tag and yields text.
  EXPECT_EQ(last_line_kind("to_base(255, 16)"), "BasedInteger");
  EXPECT_EQ(last_line_kind("to_base(255, 36)"), "FormattedText");
}

TEST(DigitTexts, ReadBackAfterCleaning) {
  // Outer spaces, underscores and repeated base prefixes are dropped before the digits are read,
  // so 1_000 in hex is 16^3 = 4,096. The number 10.9 first becomes the digits 10, which in hex are
  // 16, whereas the exact integer 10 skips that reading and stays 10. Letter case is ignored: zz
  // in base 36 is 35 * 36 + 35 = 1,295 either way.
  const LineCase cases[] = {
      {"from_hex(\"0xFF\")", "255"},
      {"from_hex(\"  0x0xff  \")", "255"},
      {"from_hex(\"0x0Xff\")", "255"},
      {"from_hex(\"-ff\")", "-255"},
      {"from_hex(\"+ff\")", "255"},
      {"from_hex(\"1_000\")", "4,096"},
      {"from_hex(ff)", "255"},
      {"from_hex(hex(255))", "255"},
      // An exact integer is taken as it is; a typed fraction or a number gives its digits.
      {"from_hex(10)", "10"},
      {"from_hex(10.9)", "16"},
      {"from_hex(-10.9)", "-16"},
      {"from_hex(10 * exp(0))", "16"},
      {"ff = 3\nfrom_hex(ff)", "3"},
      {"from_bin(\"0b1010\")", "10"},
      {"from_bin(\"0B11\")", "3"},
      {"from_oct(\"0o777\")", "511"},
      {"from_base(\"zz\", 36)", "1,295"},
      {"from_base(\"ZZ\", 36)", "1,295"},
      {"from_base(\" 1_0 \", 2)", "2"},
      {"from_base(2^70, 3)", "1,180,591,620,717,411,303,424"},
  };
  expect_lines(cases);
}

TEST(DigitTexts, FailuresQuoteTheTextAsGiven) {
  // Only one sign is accepted, and a prefix after a sign is not removed, so -0xff fails although
  // 0xFF and -ff both work. from_base removes no prefix even for base 16. The largest digit is one
  // less than the radix: z stands for 35 and so needs base 36.
  const LineCase cases[] = {
      {"from_hex(\"-0xff\")", "Evaluation error: Invalid hexadecimal string '-0xff'"},
      {"from_hex(\"\")", "Evaluation error: Invalid hexadecimal string ''"},
      {"from_hex(\"-+1\")", "Evaluation error: Invalid hexadecimal string '-+1'"},
      {"from_hex(\"++1\")", "Evaluation error: Invalid hexadecimal string '++1'"},
      {"from_hex(\"-\")", "Evaluation error: Invalid hexadecimal string '-'"},
      {"from_hex(\"1 2\")", "Evaluation error: Invalid hexadecimal string '1 2'"},
      {"from_hex(\"1.5\")", "Evaluation error: Invalid hexadecimal string '1.5'"},
      {"from_hex(\"fg\")", "Evaluation error: Invalid hexadecimal string 'fg'"},
      {"from_bin(\"102\")", "Evaluation error: Invalid binary string '102'"},
      {"from_oct(\"0x8\")", "Evaluation error: Invalid octal string '0x8'"},
      {"from_base(\"0x10\", 16)", "Evaluation error: Invalid base-16 string '0x10'"},
      {"from_base(\"z\", 35)", "Evaluation error: Invalid base-35 string 'z'"},
      {"from_hex(1 m)", "Evaluation error: from_hex expects a string or number"},
      {"FROM_HEX(1 m)", "Evaluation error: FROM_HEX expects a string or number"},
      {"from_hex(1/0)", "Cannot divide by zero"},
      {"from_hex()", "Evaluation error: Function 'from_hex' expects 1 argument(s), got 0"},
  };
  expect_lines(cases);
}

TEST(DigitTexts, TheRadixIsReadBeforeTheDigits) {
  // The opposite of to_base, which checks its value first. Here a bad radix hides even a division
  // by zero in the digits.
  const LineCase cases[] = {
      {"from_base(1 m, 99)", "Evaluation error: Radix 99 out of range [2, 36]"},
      {"from_base(1/0, 1)", "Evaluation error: Radix 1 out of range [2, 36]"},
      {"from_base(\"q\", \"a\")", "Evaluation error: from_base radix must be an integer between 2 and 36"},
      {"from_base(\"10\", 1/0)", "Cannot divide by zero"},
  };
  expect_lines(cases);
}

TEST(DigitTexts, ResultsBeyondTwoToThe53AreBigIntegers) {
  // Hex 20000000000000 is 2 * 16^13 = 2^53, and the limit itself is still a plain number for
  // either sign. One more needs a big integer, because a double cannot hold 2^53 + 1 exactly.
  // Reading back a tagged integer drops the tag.
  EXPECT_EQ(last_line_kind("from_hex(\"ffffffffffffffffff\")"), "BigInteger");
  EXPECT_EQ(last_line_kind("from_hex(\"20000000000000\")"), "Number");
  EXPECT_EQ(last_line_kind("from_hex(\"-20000000000000\")"), "Number");
  EXPECT_EQ(last_line_kind("from_hex(\"20000000000001\")"), "BigInteger");
  EXPECT_EQ(last_line_kind("from_hex(hex(255))"), "Number");
}

}  // namespace
}  // namespace kiv
