/*
 * Checks how number literals become exact values and how matrix literals and random phrases become
 * trees. The number tests call the literal readers directly and compare fractions as text, so
 * rounding through a double cannot hide a wrong digit. The matrix and random tests go through the
 * whole line parser by expect_parses, which compares the dumped tree or the syntax error. Each
 * table row stands alone, and its failure message quotes the text that was read.
 */
#include <gtest/gtest.h>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

// The value is printed as a reduced fraction, or as a bare integer when the denominator is 1:
// "2.50" is 250/100 and gives "5/2". A literal that is refused gives "none", which no number
// prints as.
std::string exact_text(std::string_view literal) {
  std::optional<Value> value = parse_number_literal(literal);
  return value ? exact_to_rational(*value).get_str() : "none";
}

TEST(NumberLiteral, PlainDecimalsReadExactly) {
  struct Row {
    const char* text;
    const char* expected;
  };
  // A digit may be missing on one side of the point, trailing zeros do not change the fraction,
  // and outer spaces are ignored. The 30-digit row has far more digits than a double can hold, so
  // it passes only if the reading is exact.
  for (Row row : std::initializer_list<Row>{
           {"0.1", "1/10"},
           {"0.10", "1/10"},
           {"0.1000", "1/10"},
           {"10.0", "10"},
           {"2.50", "5/2"},
           {".5", "1/2"},
           {"-.5", "-1/2"},
           {"-0.125", "-1/8"},
           {"+7", "7"},
           {"3.", "3"},
           {" 12 ", "12"},
           {"123456789012345678901234567890.5", "246913578024691357802469135781/2"},
       }) {
    EXPECT_EQ(exact_text(row.text), row.expected) << "text: " << row.text;
  }
}

// Eighteen digits or fewer are read in machine words, longer ones by GMP: both read alike.
TEST(NumberLiteral, DigitCountsAroundTheMachineWordRead) {
  struct Row {
    const char* text;
    const char* expected;
  };
  // The rows sit in pairs on both sides of the limit: 99999999.9999999999 has 8 + 10 = 18 digits
  // and the row after it has 19. The 9223372036854775807 row is the largest signed 64-bit value
  // and the next one is just past it. Leading zeros make a small number long as written, yet both
  // spellings of 12.5 must still give 25/2.
  for (Row row : std::initializer_list<Row>{
           {"999999999999999999", "999999999999999999"},
           {"9999999999999999999", "9999999999999999999"},
           {"-999999999999999999", "-999999999999999999"},
           {"9223372036854775807", "9223372036854775807"},
           {"9223372036854775808", "9223372036854775808"},
           {"-9223372036854775808", "-9223372036854775808"},
           {"0.000000000000000001", "1/1000000000000000000"},
           {"0.0000000000000000001", "1/10000000000000000000"},
           {"99999999.9999999999", "999999999999999999/10000000000"},
           {"99999999.99999999999", "9999999999999999999/100000000000"},
           {"000000000000000012.50", "25/2"},
           {"0000000000000000000012.5", "25/2"},
           {"-0", "0"},
           {"-0.000", "0"},
           {"123456789.75", "493827159/4"},
       }) {
    EXPECT_EQ(exact_text(row.text), row.expected) << "text: " << row.text;
  }
}

// One form per number: a literal whose value is whole is held as an integer, however it is written.
TEST(NumberLiteral, WholeValuesAreIntegersAndTheRestRatios) {
  struct Row {
    const char* text;
    const char* expected;
  };
  for (Row row : std::initializer_list<Row>{
           {"12", "integer 12"},
           {"10.0", "integer 10"},
           {"2.000", "integer 2"},
           {"3.", "integer 3"},
           {"-0.000", "integer 0"},
           {"0.5", "ratio 1/2"},
           {"2.50", "ratio 5/2"},
           {"-12.25", "ratio -49/4"},
           {"123456789012345678901234567890.0", "integer 123456789012345678901234567890"},
           {"123456789012345678901234567890.5", "ratio 246913578024691357802469135781/2"},
       }) {
    // The integer or ratio form is read from the variant itself, because the printed text cannot
    // show it: a ratio of 10/1 would print as "10" too.
    std::optional<ExactDecimal> exact = read_exact_decimal(row.text);
    ASSERT_TRUE(exact) << "text: " << row.text;
    std::string kind = std::holds_alternative<Value::BigInteger>(*exact) ? "integer " : "ratio ";
    std::optional<Value> value = parse_number_literal(row.text);
    EXPECT_EQ(kind + exact_to_rational(*value).get_str(), row.expected) << "text: " << row.text;
  }
}

TEST(NumberLiteral, AnythingButAPlainDecimalGivesNothing) {
  // A literal is taken whole or not at all, so "12a" does not give 12. At least one digit is
  // needed: "." fails although ".5" and "3." are read. Exponents, hex and digit separators are
  // refused by this reader.
  for (const char* text : {"1E5", "2e-3", "-", "+", "", ".", "0xff", "1.2.3", "1_000", "12a"}) {
    EXPECT_EQ(exact_text(text), "none") << "text: " << text;
  }
}

TEST(MatrixLiteral, BothNotations) {
  // Spaces separate elements as commas do, but an operator between two values binds first: "[1
  // -2]" holds the single element 1 - 2, while "[1, -2]" holds two. A trailing semicolon adds no
  // empty row, and rows of unequal length still parse. "[]" has no rows, whereas "[[]]" has one
  // empty row.
  expect_parses({
      {"[1, 2; 3, 4]", "[[1, 2], [3, 4]]"},
      {"[1 2; 3 4]", "[[1, 2], [3, 4]]"},
      {"[[1, 2], [3, 4]]", "[[1, 2], [3, 4]]"},
      {"[[1, 2] [3, 4]]", "[[1, 2], [3, 4]]"},
      {"[[1, 2]; [3]]", "[[1, 2], [3]]"},
      {"[[]]", "[[]]"},
      {"[1, 2;]", "[[1, 2]]"},
      {"[1, 2; 3]", "[[1, 2], [3]]"},
      {"[]", "[]"},
      {"[1 -2]", "[[Sub(1, 2)]]"},
      {"[1, -2]", "[[1, Neg(2)]]"},
  });
}

TEST(MatrixLiteral, UnclosedBrackets) {
  // The message tells which bracket is missing: the outer one after complete rows, the one of an
  // inner row, or the only one of a flat matrix. In the last row the stray ')' is reported before
  // any missing bracket.
  expect_parses({
      {"[[1, 2], [3, 4]", "syntax: Missing closing ']' in nested matrix literal"},
      {"[[1, 2", "syntax: Missing closing ']' in matrix row"},
      {"[1, 2", "syntax: Missing closing ']' in matrix literal"},
      {"[1, )]", "syntax: Unexpected token in expression: ')'"},
  });
}

TEST(RandomPhrase, Bounds) {
  // One bound gives a call with one argument, two bounds a call with two. A bound stops before a
  // multiplication, so "1 and 2 * 3" multiplies the random result by 3 instead of raising the
  // upper bound to 6.
  expect_parses({
      {"random", "call(random)"},
      {"random number between 1 and 6", "call(random, 1, 6)"},
      {"random integer from 1 to 6", "call(randint, 1, 6)"},
      {"randint from 1 to 6", "call(randint, 1, 6)"},
      {"random int up to 100", "call(randint, 100)"},
      {"random to 10", "call(random, 10)"},
      {"random between 1 and 2 * 3", "Mul(call(random, 1, 2), 3)"},
      {"random(1, 2)", "call(random, 1, 2)"},
  });
}

TEST(RandomPhrase, MissingSeparators) {
  // The opening word decides which separator is required: "between" needs "and", "from" needs
  // "to".
  expect_parses({
      {"random between 1", "syntax: Expected 'and' between bounds in random expression"},
      {"random from 1 6", "syntax: Expected 'to' between bounds in random expression"},
  });
}

}  // namespace
}  // namespace kiv::test
