/*
 * Checks how single operands are read: numbers, percentages, amounts, line references, names,
 * calls, records, dates and times. Most tests are tables of input and expected text handed to
 * expect_parses. One test instead drives two parsers over the same tokens, comparing the quick
 * path for lone numbers with parse_postfix, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include "expr_dump.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/primary_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

// Decimals become reduced fractions, so 0.1 is 1/10 and 2.50 is 5/2. The last row is 2^53 + 1,
// which a double cannot hold; it would come back changed if the value passed through one.
TEST(Primary, PlainDecimalsAreExact) {
  expect_parses({
      {"2", "2"},
      {"0.1", "1/10"},
      {"2.50", "5/2"},
      {"1,234,567", "1234567"},
      {"9007199254740993", "9007199254740993"},
  });
}

// A number that nothing extends is taken at once; it must read exactly as the whole operand
// grammar reads it, and be left to that grammar whenever anything might extend it.
TEST(Primary, LoneNumbersReadAsTheOperandGrammarReadsThem) {
  struct Row {
    const char* line;
    const char* expected;  // the lone number's tree, or "declined"
  };
  // The expected text covers the number alone, not the whole line: "325.64 * 26" gives 32564/100,
  // reduced to 8141/25. Rows such as "7 <= 8" and "9007199254740993 + 1" show that a number may
  // also be declined; the general grammar then has to read it.
  for (Row row : std::initializer_list<Row>{
           {"2", "2"},
           {"325.64 * 26", "8141/25"},
           {"2.50 - 1", "5/2"},
           {"0.000 + 1", "0"},
           {"1,234,567 / 2", "1234567"},
           {"1e3 + 1", "1000"},
           {"2.5e-3 ^ 2", "1/400"},
           {"2.5e0 ^ 2", "5/2"},
           {"0x1F | 1", "31f"},
           {"0b101 & 1", "5f"},
           {"123456789012345678.5 + 1", "246913578024691357/2"},
           {"1234567890123456789012.25 - 1", "4938271560493827156049/4"},
           {"7 < 8", "7"},
           {"7 <= 8", "declined"},
           {"2%", "declined"},
           {"2 % 3", "declined"},
           {"15 percent", "declined"},
           {"5 km", "declined"},
           {"5 in", "declined"},
           {"5 in cm", "declined"},
           {"5 min", "declined"},
           {"3i", "declined"},
           {"2²", "declined"},
           {"5!", "declined"},
           {"5'", "declined"},
           {"2 (3)", "2"},
           {"4)", "4"},
           {"4, 5", "4"},
           {"4 ? 1 : 2", "4"},
           {"2[1]", "declined"},
           {"2 pi", "declined"},
           {"10 apples + 2", "declined"},
           {"$5 + 1", "declined"},
           {"9007199254740993 + 1", "declined"},
           {"x + 1", "declined"},
       }) {
    std::vector<Token> tokens = tokens_of(row.line);
    // Two parsers over the same tokens keep separate positions, so the quick path cannot disturb
    // the general reading it is compared with.
    Parser lone(tokens);
    Parser whole(tokens);
    std::optional<Parsed> taken = take_lone_number(lone);
    ParseResult general = parse_postfix(whole);
    // Declining must leave the position at 0, because the general grammar then starts from the
    // same token. The general result is not looked at for these rows.
    if (!taken) {
      EXPECT_STREQ(row.expected, "declined") << "line: " << row.line;
      EXPECT_EQ(lone.pos, 0u) << "line: " << row.line;
      continue;
    }
    EXPECT_EQ(dump(taken->expr()), row.expected) << "line: " << row.line;
    // Stops the test before general is dereferenced below. After that, tree, depth and end
    // position must all agree; a quick path that stopped one token early or late would change how
    // the rest of the line is read.
    ASSERT_TRUE(general.ok()) << "line: " << row.line;
    EXPECT_EQ(dump(taken->expr()), dump(general->expr())) << "line: " << row.line;
    EXPECT_EQ(taken->depth, general->depth) << "line: " << row.line;
    EXPECT_EQ(lone.pos, whole.pos) << "line: " << row.line;
  }
}

// The exponent moves the decimal point without rounding: 1.23456789012345678e2 is
// 123456789012345678/10^15, halved to the fraction shown. Hexadecimal and binary literals carry
// the f that marks a float in the dump.
TEST(Primary, ExponentLiteralsOfAnyLengthAreExactAndRadixLiteralsStayFloats) {
  expect_parses({
      {"1e3", "1000"},
      {"2.5e-1", "1/4"},
      {"1.2345678901234567e2", "12345678901234567/100000000000000"},
      {"1.23456789012345678e2", "61728394506172839/500000000000000"},
      {"0xff", "255f"},
      {"0b101", "5f"},
  });
}

// What follows the sign decides its meaning. A number or a parenthesis makes it a remainder, while
// an unknown name such as x is passed over and leaves a percentage.
TEST(Primary, Percentages) {
  expect_parses({
      {"15%", "15%"},
      {"15 percent", "15%"},
      {"15 % 4", "Mod(15, 4)"},
      {"15 % (4)", "Mod(15, 4)"},
      {"15 % x", "15%"},
      {"9007199254740993 % 4", "Mod(9007199254740993, 4)"},
  });
}

TEST(Primary, ImaginaryNumbers) {
  expect_parses({
      {"3i", "sym(Mul(3, i))"},
      {"2.5 j", "sym(Mul(5/2, i))"},
      {"3I", "3"},
  });
}

// Unit names match without regard to case but as whole words, so "minimum" is not taken for "min".
// A currency may stand before or after its amount. Amounts print as decimals here, 12.5 and not
// 25/2.
TEST(Primary, AmountsWithUnitsAndCurrencies) {
  expect_parses({
      {"5 km", "qty(5, km)"},
      {"5 in", "qty(5, in)"},
      {"5 in + 1", "Add(qty(5, in), 1)"},
      {"(5 in)", "qty(5, in)"},
      {"5 min", "qty(5, min)"},
      {"5 MIN", "qty(5, min)"},
      {"5 minimum", "5"},
      {"$5", "qty(5, $)"},
      {"€ 12.5", "qty(12.5, €)"},
      {"5 €", "qty(5, €)"},
      {"C$10", "qty(10, C$)"},
      {"EUR 10", "qty(10, EUR)"},
      {"€ x", "syntax: Expected number following currency symbol '€'"},
  });
}

// Written together, a form without a positive number falls back to a plain name, as line0 does.
// Written apart, the word "line" is already committed to a reference, so 0 or x after it is an
// error.
TEST(Primary, LineReferences) {
  expect_parses({
      {"line3", "line(3)"},
      {"L3", "line(3)"},
      {"line 3", "line(3)"},
      {"line0", "line0"},
      {"l0x", "l0x"},
      {"line 0", "syntax: Expected positive integer after 'line'"},
      {"line x", "syntax: Expected positive integer after 'line'"},
  });
}

// Known functions are renamed to one spelling, summe to sum and average to avg. Case is treated
// differently by form: "Transpose of z" is lowered, while Det(z) keeps its capital.
TEST(Primary, NamesAndCalls) {
  expect_parses({
      {"price", "price"},
      {"km", "km"},
      {"f(x, 2)", "call(f, x, 2)"},
      {"f (x)", "call(f, x)"},
      {"f()", "call(f)"},
      {"det of z", "call(det, z)"},
      {"Transpose of z", "call(transpose, z)"},
      {"Det(z)", "call(Det, z)"},
      {"sum(1, 2)", "call(sum, 1, 2)"},
      {"summe(1, 2)", "call(sum, 1, 2)"},
      {"average(1, 2)", "call(avg, 1, 2)"},
      {"today(1)", "call(today, 1)"},
  });
}

// The word "a" is an article before dice, a coin or a random number, and a name when it stands
// alone. "ans" gives the same tree as "prev".
TEST(Primary, ValueKeywords) {
  expect_parses({
      {"prev", "prev"},
      {"ans", "prev"},
      {"today", "today"},
      {"now", "now"},
      {"tomorrow", "tomorrow"},
      {"yesterday", "yesterday"},
      {"prior", "prior"},
      {"prior.price", "prior.price"},
      {"a", "a"},
      {"A", "A"},
      {"heads", "Coin(heads)"},
      {"heads coin", "Coin(heads)"},
      {"tails", "Coin(tails)"},
      {"a d20", "Dice(1f, 20f)"},
      {"a random number between 1 and 6", "call(random, 1, 6)"},
      {"a coin", "Coin()"},
  });
}

// Record fields keep their order and their duplicates, so { x: 1, x: 2 } holds two fields named x.
// Times print their zone and its offset in minutes: 540 for Tokyo is nine hours.
TEST(Primary, GroupsRecordsTextsDatesAndTimes) {
  expect_parses({
      {"(1 + 2)", "Add(1, 2)"},
      {"{ x: 1, z = 2 }", "{x: 1, z: 2}"},
      {"{ x: 1, x: 2 }", "{x: 1, x: 2}"},
      // A key names a field whatever else its word spells: the article, a keyword, a unit.
      {"{ a: 1, total: 2, in = 3, m: 4 }", "{a: 1, total: 2, in: 3, m: 4}"},
      {"{}", "{}"},
      {"\"hello\"", "\"hello\""},
      {"2024-01-15", "date(2024-01-15)"},
      {"9:30", "time(09:30:00 UTC 0)"},
      {"3pm", "time(15:00:00 UTC 0)"},
      {"3pm tokyo", "time(15:00:00 tokyo 540)"},
  });
}

// When the line ends too early the error names the last token read, as in "after '+'". When a
// token is present but unfit, the error quotes that token; a trailing comment counts as one, hence
// '# c'.
TEST(Primary, SyntaxErrors) {
  expect_parses({
      {"( 1 + 2", "syntax: Missing closing ')'"},
      {"f(1, 2", "syntax: Missing closing ')' in call to 'f'"},
      {"f(1, )", "syntax: Unexpected token in expression: ')'"},
      {"{ 1: 2 }", "syntax: Expected identifier key in record literal"},
      {"{ sub total: 1 }", "syntax: Expected identifier key in record literal"},
      {"{ x 1 }", "syntax: Expected ':' after key 'x' in record literal"},
      {"{ x: 1", "syntax: Missing closing '}' in record literal"},
      {"*", "syntax: Unexpected token in expression: '*'"},
      {"+", "syntax: Expected a value after '+'"},
      {"(", "syntax: Expected a value after '('"},
      {"5 + # c", "syntax: Unexpected token in expression: '# c'"},
      {")", "syntax: Unexpected token in expression: ')'"},
      {"of", "syntax: Unexpected token in expression: 'of'"},
  });
}

}  // namespace
}  // namespace kiv::test
