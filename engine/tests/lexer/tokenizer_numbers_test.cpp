/*
 * Pins how number literals are read: separators, radix prefixes, exponents, the change from
 * doubles to exact big integers, and the literals that fail a line. Most tests compare described
 * tokens through expect_lines. The decimal test instead compares the tokenizer's value with
 * parse_double on the token's text, bit for bit, since printed text would not be the measure of a
 * last-bit difference. Its literals are a fixed list followed by a repeatable generated sweep.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "kiv/engine/core/text/number_text.h"
#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;
using testing::test_units;

// The literal's one token must be a number whose value is, bit for bit, the full decimal reading
// of its text (the text without separators).
void expect_full_decimal_reading(const std::string& literal) {
  auto tokens = tokenize_line(literal, test_units());
  ASSERT_TRUE(tokens.ok()) << literal;
  // Two tokens are the number and the closing Eof; a literal split in two would give more.
  ASSERT_EQ(tokens->size(), 2u) << literal;
  const Token& token = tokens->front();
  const auto* number = token.kind.get_if<TokenKind::Number>();
  // A BigNumber fails here, so callers must pass literals that read as a double.
  ASSERT_NE(number, nullptr) << literal;
  // The token's text has already lost its separators: "1,234.5" arrives here as "1234.5".
  const std::optional<double> full = parse_double(token.text);
  ASSERT_TRUE(full.has_value()) << literal;
  // Comparing bits shows a difference in the last place and would also tell -0.0 from 0.0, which
  // == would not.
  EXPECT_EQ(std::bit_cast<uint64_t>(number->value), std::bit_cast<uint64_t>(*full))
      << literal << " read as " << number->value << ", fully " << *full;
}

// Digits from a fixed linear congruential sequence, so every run tries the same literals.
std::string pseudo_random_digits(uint64_t& state, size_t count) {
  std::string digits;
  for (size_t i = 0; i < count; ++i) {
    // The product wraps modulo 2^64, which is well defined for unsigned integers. The digit comes
    // from bit 33 upwards because the low bits of such a sequence repeat after short periods. The
    // state is the caller's, so successive calls go on through the sequence.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    digits.push_back(static_cast<char>('0' + (state >> 33) % 10));
  }
  return digits;
}

// A comma joins when exactly three digits follow: two in "1,23" or four in "1,2345" leave it as
// punctuation. After a decimal point it no longer groups, so "1,234.5,678" is two numbers.
TEST(NumberLiterals, CommasGroupThousandsOnlyBeforeThreeDigits) {
  expect_lines({
      {"1,234,567.89", "Number(1234567.89) '1234567.89' 0-12"},
      {"1,23", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2 | Number(23) '23' 2-4"},
      {"1,2345", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2 | Number(2345) '2345' 2-6"},
      {"1,234.5,678", "Number(1234.5) '1234.5' 0-7 | Punctuation(,) ',' 7-8 | Number(678) '678' 8-11"},
      {"1,", "Number(1) '1' 0-1 | Punctuation(,) ',' 1-2"},
  });
}

// Inside brackets a comma may also separate arguments, so "1,234" reads as two. In "1,500,000" the
// group 500 joins because another group follows, and 000 because it starts with a zero. In
// "1,234,567" the 234 joins for the first reason, but 567 meets neither condition and stands
// alone.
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

// A trailing underscore is consumed: the text of "1_" is '1' but its span is 0-2. Decimal texts
// drop the separators, while a hexadecimal text keeps them.
TEST(NumberLiterals, UnderscoresSeparateDigits) {
  expect_lines({
      {"1_000_000", "Number(1000000) '1000000' 0-9"},
      {"1_", "Number(1) '1' 0-2"},
      {"0xFFFF_FFFF", "Number(4294967295) '0xFFFF_FFFF' 0-11"},
  });
}

// 9007199254740992 is 2^53; the next integer has no double of its own, so from there the value is
// kept as a BigNumber. Size decides, not whether a double could hold it: 2^64 is a BigNumber too.
// Leading zeros do not count towards the size, so thirty digits ending in 42 give a plain Number.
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

// The prefix may have either case and is lowered in the text, while the digits keep theirs: "0XfF"
// gives '0xfF'. A digit outside the radix ends the literal, so "0b12" is 1 followed by 2.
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

// An "e" with neither digit nor sign after it is left as a word, as in "2e". A point needs a digit
// after it to join the number, so "5." keeps its point apart and "1..5" leaves ".." whole. An
// exponent too large for a double gives infinity, not an error.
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

TEST(NumberLiterals, ShortDecimalsReadAsTheFullDecimalReadingDoes) {
  // Halfway-looking and long fractions, the fifteen-digit edge and past it, separators, leading and
  // trailing zeros, exponents (read in full).
  for (const std::string literal : {"0.1",
                                    "0.2",
                                    "0.3",
                                    "2.675",
                                    "1.005",
                                    "325.64",
                                    "288.76",
                                    "0.000000000000001",
                                    "0.0000000000000001",
                                    "999999999999999",
                                    "99999999999999.9",
                                    "9.99999999999999",
                                    "0.999999999999999",
                                    "123456789012345",
                                    "12345678901234.5",
                                    "1234567890123456",
                                    "1234567890123.456",
                                    "0.1234567890123456",
                                    "9007199254740993.5",
                                    "1,234.5",
                                    "1,234,567.891",
                                    "1_000.000_1",
                                    "1_2_3_4_5_6_7_8_9_0_1_2_3_4_5.6",
                                    "007.50",
                                    ".5",
                                    "000000000000000000.1",
                                    "4.35",
                                    "8.675",
                                    "1e5",
                                    "1.5e-7",
                                    "2.5e+2",
                                    "0.1e1"}) {
    expect_full_decimal_reading(literal);
  }
  // Every count of digits up to eighteen with the point at every place, and whole numbers up to
  // fifteen digits (longer ones may stay exact integers).
  uint64_t state = 42;
  for (size_t count = 1; count <= 18; ++count) {
    // With point equal to count the literal has no point at all, which is tried up to fifteen
    // digits. Such values stay below 2^53 and so read as a Number, as expect_full_decimal_reading
    // requires.
    for (size_t point = 0; point < count || (point == count && count <= 15); ++point) {
      for (int sample = 0; sample < 40; ++sample) {
        std::string literal = pseudo_random_digits(state, count);
        // Inserting at 0 gives a literal that starts with its point, such as ".123"; the last
        // place inside leaves one digit after it.
        if (point < count) literal.insert(point, ".");
        expect_full_decimal_reading(literal);
      }
    }
  }
}

// One bad literal fails the whole line, so the valid "x =" before it yields no tokens. The message
// quotes what was consumed, not the rest: "0o__9" stops before the 9, which is no octal digit, and
// "0X" is shown with its prefix lowered.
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
