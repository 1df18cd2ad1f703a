/*
 * Pins where tokens start and end. Positions count code points of the raw line, not bytes, and a
 * span may be shorter than the source it came from, because some token texts are shortened. The
 * tests cover characters of several byte lengths, blanks around tokens, and the Eof that closes a
 * line.
 */
#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;
using testing::test_units;

// The euro sign takes three bytes in UTF-8 and the emoji four, yet each moves the position by one.
// Leading blanks make no token but still count, so "x" after three of them starts at 3.
TEST(TokenPositions, CountCodePointsOfTheRawLine) {
  expect_lines({
      {"€5", "Currency(€) '€' 0-1 | Number(5) '5' 1-2"},
      {"😀 5", "Note(😀) '😀' 0-1 | Number(5) '5' 2-3"},
      {"   x", "Identifier(x) 'x' 3-4"},
      {"\u00A0\u3000x", "Identifier(x) 'x' 2-3"},
      {"é + 1", "Identifier(é) 'é' 0-1 | Operator(+) '+' 2-3 | Number(1) '1' 4-5"},
      {"日本 = 2", "Identifier(日本) '日本' 0-2 | Punctuation(=) '=' 3-4 | Number(2) '2' 5-6"},
  });
}

// A line of ASCII has its token texts cut from its bytes; one character beyond ASCII anywhere makes
// every text be written from the code points, with the same spans.
TEST(TokenPositions, LinesWithCharactersBeyondAsciiKeepTheirTextsAndSpans) {
  // The byte 0xFF is not valid UTF-8; it reads as one U+FFFD, takes one position and does not fail
  // the line. Blanks at the end of a comment belong to its text and span.
  expect_lines({
      {"é 1,000 + 2_5 × 3.5e2",
       "Identifier(é) 'é' 0-1 | Number(1000) '1000' 2-7 | Operator(+) '+' 8-9 | Number(25) '25' 10-13 | "
       "Operator(*) '×' 14-15 | Number(350) '3.5e2' 16-21"},
      {"1,000 + é", "Number(1000) '1000' 0-5 | Operator(+) '+' 6-7 | Identifier(é) 'é' 8-9"},
      {"2024-01-15 − 1 # café  ",
       "Date(2024-01-15) '2024-01-15' 0-10 | Operator(-) '−' 11-12 | Number(1) '1' 13-14 | "
       "Comment(# café  ) '# café  ' 15-23"},
      {"\"né\\\"e\" + 12:30 pm",
       "Text(né\"e) '\"né\"e\"' 0-6 | Operator(+) '+' 8-9 | Time(12:30:00) '12:30 pm' 10-18"},
      {"x² ÷ 0x1F ⋅ d20",
       "Identifier(x) 'x' 0-1 | Operator(²) '²' 1-2 | Operator(/) '÷' 3-4 | Number(31) '0x1F' 5-9 | "
       "Operator(*) '⋅' 10-11 | Dice(d20) 'd20' 12-15"},
      {"à ? b : 3d6",
       "Keyword(To) 'à' 0-1 | Punctuation(?) '?' 2-3 | Identifier(b) 'b' 4-5 | Punctuation(:) ':' 6-7 | "
       "Dice(3d6) '3d6' 8-11"},
      {"\xff 7 .. 8",
       "Note(\uFFFD) '\uFFFD' 0-1 | Number(7) '7' 2-3 | OperatorText(..) '..' 4-6 | Number(8) '8' 7-8"},
      {"square  feet ² ", "Unit(square feet) 'square feet' 0-11 | Operator(²) '²' 13-14"},
  });
}

// The length includes trailing blanks and comments: "x # é" ends at 5, although the last character
// takes two bytes.
TEST(TokenPositions, EofIsAnEmptySpanAtTheEndOfTheLine) {
  struct Case {
    std::string line;
    size_t length;
  };
  for (const auto& c :
       std::vector<Case>{{"", 0}, {"   ", 3}, {"\t \u2028", 3}, {"€5", 2}, {"😀 5", 3}, {"x # é", 5}}) {
    auto tokens = tokenize_line(c.line, test_units());
    ASSERT_TRUE(tokens.ok()) << c.line;
    const Token& eof = tokens->back();
    EXPECT_TRUE(eof.kind.is<TokenKind::Eof>()) << c.line;
    EXPECT_EQ(eof.text, "") << c.line;
    EXPECT_EQ(eof.start, c.length) << c.line;
    EXPECT_EQ(eof.end, c.length) << c.line;
  }
}

// A line break counts as white space here too, and the one token left is the Eof.
TEST(TokenPositions, WhiteSpaceOnlyGivesJustEof) {
  for (std::string line : {"", " ", "\t\t", "\u00A0\u2003 \u3000", "\r\n"}) {
    auto tokens = tokenize_line(line, test_units());
    ASSERT_TRUE(tokens.ok());
    EXPECT_EQ(tokens->size(), 1u) << line;
  }
}

// The raw "square   feet" has 13 code points, but its text keeps a single blank, so the span ends
// at 11. The end of a span is therefore not a sure place to resume reading the raw line.
TEST(TokenPositions, SpansShorterThanTheirSourceAreKept) {
  expect_lines({
      // The escape's backslash is not in the text, so the span ends one short of the source.
      {"\"a\\\"b\" + 1", "Text(a\"b) '\"a\"b\"' 0-5 | Operator(+) '+' 7-8 | Number(1) '1' 9-10"},
      {"square   feet", "Unit(square feet) 'square feet' 0-11"},
      // A number ends where its source ends, separators included.
      {"1,000,000 x", "Number(1000000) '1000000' 0-9 | Identifier(x) 'x' 10-11"},
  });
}

}  // namespace
}  // namespace kiv
