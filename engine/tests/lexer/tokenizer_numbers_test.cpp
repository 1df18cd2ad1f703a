#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;

TEST(NumberLiterals, CommasGroupThousandsOnlyBeforeThreeDigits) {
  expect_lines({
      {"1,234,567.89", "Number(1234567.89) '1234567.89' 0-12"},
      {"1,23", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2 | Number(23) '23' 2-4"},
      {"1,2345", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2 | Number(2345) '2345' 2-6"},
      {"1,234.5,678", "Number(1234.5) '1234.5' 0-7 | Punctuation(,) ',' 7-8 | Number(678) '678' 8-11"},
      {"1,", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2"},
  });
}

TEST(NumberLiterals, InsideBracketsACommaGroupNeedsALeadingZeroOrAnotherGroup) {
  expect_lines({
      {"q(1,234)",
       "Identifier(q) 'q' 0-1 | Punctuation(() '(' 1-2 | Number(1) '1' 2-3 | Punctuation(,) ',' 3-4 | "
       "Number(234) '234' 4-7 | Punctuation()) ')' 7-8"},
      {"q(1,000)",
       "Identifier(q) 'q' 0-1 | Punctuation(() '(' 1-2 | Number(1000) '1000' 2-7 | Punctuation()) ')' 7-8"},
      {"q(1,500,000)",
       "Identifier(q) 'q' 0-1 | Punctuation(() '(' 1-2 | Number(1500000) '1500000' 2-11 | Punctuation()) ')' "
       "11-12"},
      {"q(1,234,567)",
       "Identifier(q) 'q' 0-1 | Punctuation(() '(' 1-2 | Number(1234) '1234' 2-7 | "
       "Punctuation(,) ',' 7-8 | Number(567) '567' 8-11 | Punctuation()) ')' 11-12"},
      // Brackets that were closed again no longer count; a stray closing one never goes below none.
      {"(1) 1,234",
       "Punctuation(() '(' 0-1 | Number(1) '1' 1-2 | Punctuation()) ')' 2-3 | Number(1234) '1234' 4-9"},
      {") 1,234", "Punctuation()) ')' 0-1 | Number(1234) '1234' 2-7"},
  });
}

TEST(NumberLiterals, UnderscoresSeparateDigits) {
  expect_lines({
      {"1_000_000", "Number(1000000) '1000000' 0-9"},
      {"1_", "Number(1) '1' 0-2"},
      {"0xFFFF_FFFF", "Number(4294967295) '0xFFFF_FFFF' 0-11"},
  });
}

TEST(NumberLiterals, IntegersAbove2To53StayExact) {
  expect_lines({
      {"9007199254740992", "Number(9007199254740992) '9007199254740992' 0-16"},
      {"9007199254740993", "BigNumber(9007199254740993) '9007199254740993' 0-16"},
      {"123456789012345678901234567890",
       "BigNumber(123456789012345678901234567890) '123456789012345678901234567890' 0-30"},
      {"0x1_0000_0000_0000_0000", "BigNumber(18446744073709551616) '0x1_0000_0000_0000_0000' 0-23"},
      {"007", "Number(7) '007' 0-3"},
      {"999999999999999", "Number(999999999999999) '999999999999999' 0-15"},
      {"1000000000000000", "Number(1000000000000000) '1000000000000000' 0-16"},
      {"000000000000000000000000000042", "Number(42) '000000000000000000000000000042' 0-30"},
  });
}

TEST(NumberLiterals, RadixPrefixesReadTheirOwnDigits) {
  expect_lines({
      {"0XfF", "Number(255) '0xfF' 0-4"},
      {"0b101", "Number(5) '0b101' 0-5"},
      {"0o17", "Number(15) '0o17' 0-4"},
      {"0b12", "Number(1) '0b1' 0-3 | Number(2) '2' 3-4"},
      {"0o78", "Number(7) '0o7' 0-3 | Number(8) '8' 3-4"},
      {"0xfz", "Number(15) '0xf' 0-3 | Identifier(z) 'z' 3-4"},
  });
}

TEST(NumberLiterals, PointsAndExponentsMakeFloats) {
  expect_lines({
      {"1e5", "Number(100000) '1e5' 0-3"},
      {"1E-3", "Number(0.001) '1E-3' 0-4"},
      {"2.5e+2x", "Number(250) '2.5e+2' 0-6 | Identifier(x) 'x' 6-7"},
      {"1e400", "Number(inf) '1e400' 0-5"},
      {"2e", "Number(2) '2' 0-1 | Identifier(e) 'e' 1-2"},
      {"1.2.3", "Number(1.2) '1.2' 0-3 | Number(0.3) '.3' 3-5"},
      {".5", "Number(0.5) '.5' 0-2"},
      {"5.", "Number(5) '5' 0-1 | Punctuation(.) '.' 1-2"},
      {"1..5", "Number(1) '1' 0-1 | OperatorText(..) '..' 1-3 | Number(5) '5' 3-4"},
      {"x.z", "Identifier(x) 'x' 0-1 | Punctuation(.) '.' 1-2 | Identifier(z) 'z' 2-3"},
  });
}

TEST(NumberLiterals, LiteralsThatReadAsNoNumberFailTheLine) {
  expect_lines({
      {"0x", "error: Invalid number format: '0x'"},
      {"0b_", "error: Invalid number format: '0b_'"},
      {"0o__9", "error: Invalid number format: '0o__'"},
      {"1e+", "error: Invalid number format: '1e+'"},
      {"x = 2.5e- + 1", "error: Invalid number format: '2.5e-'"},
      {"5 + 0X", "error: Invalid number format: '0x'"},
  });
}

}  // namespace
}  // namespace kiv
