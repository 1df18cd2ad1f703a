#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;
using testing::test_units;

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

TEST(TokenPositions, WhiteSpaceOnlyGivesJustEof) {
  for (std::string line : {"", " ", "\t\t", "\u00A0\u2003 \u3000", "\r\n"}) {
    auto tokens = tokenize_line(line, test_units());
    ASSERT_TRUE(tokens.ok());
    EXPECT_EQ(tokens->size(), 1u) << line;
  }
}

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
