/*
 * Checks the text of big integers in three styles: radix forms with a prefix, scientific form with
 * five digits, and decimal digits in groups. In the radix forms the sign and size of the number
 * decide the style: non-negative numbers show all their digits, negative ones that fit 64 bits
 * show a two's complement pattern cut to the width, and lower ones show a minus sign and the
 * magnitude.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/bignum/bignum.h"

namespace kiv {
namespace {

// GMP picks the base from the text, so a leading 0 would mean octal; text that is no number throws
// std::invalid_argument.
mpz_class big(const char* digits) {
  return mpz_class(digits);
}

mpz_class power_of_two(unsigned long exponent) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 2, exponent);
  return out;
}

// The width counts bits.
struct RadixRow {
  mpz_class n;
  IntegerForm form;
  uint8_t width;
  std::string expected;
};

TEST(BigIntegerRadixText, NonNegativeNumbersShowPrefixAndDigits) {
  const RadixRow rows[] = {
      {255, IntegerForm::Hex, 32, "0xFF"},
      {0, IntegerForm::Hex, 32, "0x0"},
      {0, IntegerForm::Binary, 32, "0b0"},
      {0, IntegerForm::Octal, 32, "0o0"},
      {10, IntegerForm::Binary, 32, "0b1010"},
      {8, IntegerForm::Octal, 8, "0o10"},
      {big("3735928559"), IntegerForm::Hex, 8, "0xDEADBEEF"},  // width cuts only negative patterns
      {power_of_two(64), IntegerForm::Hex, 64, "0x10000000000000000"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(format_bigint_radix(row.n, row.form, row.width), row.expected) << row.n.get_str();
  }
}

TEST(BigIntegerRadixText, NegativeNumbersInRangeShowTheirPatternCutToTheWidth) {
  // The cut keeps the low bits of the 64-bit pattern, and leading zeros are not shown. -256 ends
  // in eight zero bits, so at width 8 it reads 0x0, as does -2^63 at width 32.
  const RadixRow rows[] = {
      {-1, IntegerForm::Hex, 32, "0xFFFFFFFF"},
      {-1, IntegerForm::Hex, 16, "0xFFFF"},
      {-1, IntegerForm::Hex, 8, "0xFF"},
      {-1, IntegerForm::Binary, 8, "0b11111111"},
      {-1, IntegerForm::Octal, 8, "0o377"},
      {-1, IntegerForm::Hex, 64, "0x" + std::string(16, 'F')},
      {-1, IntegerForm::Hex, 12, "0x" + std::string(16, 'F')},  // widths other than 8, 16, 32 mean 64
      {-1, IntegerForm::Hex, 0, "0x" + std::string(16, 'F')},
      {-256, IntegerForm::Hex, 8, "0x0"},
      {-2, IntegerForm::Binary, 16, "0b1111111111111110"},
      {-power_of_two(63), IntegerForm::Hex, 64, "0x8" + std::string(15, '0')},
      {-power_of_two(63), IntegerForm::Hex, 32, "0x0"},
  };
  for (const auto& row : rows) {
    // A uint8_t streams as a character, so the width is cast to print as a number.
    EXPECT_EQ(format_bigint_radix(row.n, row.form, row.width), row.expected)
        << row.n.get_str() << " at width " << int(row.width);
  }
}

TEST(BigIntegerRadixText, NumbersBelowTheSixtyFourBitRangeShowSignAndMagnitude) {
  // One below the smallest int64_t, so no 64-bit pattern exists and the width has no effect: 8 and
  // 64 give the same text.
  const mpz_class below = -(power_of_two(63) + 1);
  EXPECT_EQ(format_bigint_radix(below, IntegerForm::Hex, 64), "-0x8" + std::string(14, '0') + "1");
  EXPECT_EQ(format_bigint_radix(below, IntegerForm::Hex, 8), "-0x8" + std::string(14, '0') + "1");
  EXPECT_EQ(format_bigint_radix(-power_of_two(70), IntegerForm::Binary, 32), "-0b1" + std::string(70, '0'));
  // An octal digit holds three bits, so 2^66 is a 1 followed by 22 zeros.
  EXPECT_EQ(format_bigint_radix(-power_of_two(66), IntegerForm::Octal, 32), "-0o1" + std::string(22, '0'));
  EXPECT_EQ(format_bigint_radix(-(power_of_two(64) + 255), IntegerForm::Hex, 32), "-0x100000000000000FF");
}

TEST(BigIntegerRadixText, DecimalAndScientificForms) {
  EXPECT_EQ(format_bigint_radix(-5, IntegerForm::Decimal, 32), "-5");
  EXPECT_EQ(format_bigint_radix(big("123456789012345678901234567890"), IntegerForm::Decimal, 32),
            "123456789012345678901234567890");
  EXPECT_EQ(format_bigint_radix(123456789, IntegerForm::Scientific, 32), "1.2345e8");
}

TEST(BigIntegerScientificText, KeepsFiveDigitsTruncated) {
  // The exponent is the digit count less one, and short numbers are padded with zeros: 42 has two
  // digits and gives 4.2000e1. Digits after the fifth are dropped, so 123456789 gives 1.2345 where
  // rounding would give 1.2346.
  const std::pair<mpz_class, std::string> rows[] = {
      {0, "0.0000e0"},
      {123456789, "1.2345e8"},
      {42, "4.2000e1"},
      {-7, "-7.0000e0"},
      {10, "1.0000e1"},
      {99999, "9.9999e4"},
      {199999, "1.9999e5"},  // no carry from rounding
      {-big("99999999999999999999"), "-9.9999e19"},
      {power_of_two(200), "1.6069e60"},
  };
  for (const auto& [n, expected] : rows) EXPECT_EQ(format_bigint_scientific(n), expected) << n.get_str();
}

TEST(BigDecimalText, GroupsDigitsByThreesFromTheRight) {
  struct Row {
    mpz_class n;
    std::string separator;
    std::string expected;
  };
  // The sign is not counted as a digit, so -999 gets no separator, and 123456 shows that none is
  // put before a full leading group.
  const Row rows[] = {
      {1234567, ",", "1,234,567"},
      {123456, ",", "123,456"},
      {1234, ",", "1,234"},
      {999, ",", "999"},
      {0, ",", "0"},
      {-1000, ",", "-1,000"},
      {-999, ",", "-999"},
      {1234567, "", "1234567"},
      {-1234567, "", "-1234567"},
      {1234567, "'", "1'234'567"},
      {1234567, "\u202f", "1\u202f234\u202f567"},  // a separator of several bytes goes in whole
      {1234567, " - ", "1 - 234 - 567"},
      {big("1000000000000000000000"), ".", "1.000.000.000.000.000.000.000"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(format_big_decimal(row.n, row.separator), row.expected)
        << row.n.get_str() << " '" << row.separator << "'";
  }
}

}  // namespace
}  // namespace kiv
