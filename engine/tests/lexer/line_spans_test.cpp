#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/lexer/line_spans.h"
#include "line_tokens.h"

namespace kiv {
namespace {

using testing::test_units;

LineSpans spans_of(std::string_view line) {
  auto tokens = tokenize_line(line, test_units());
  EXPECT_TRUE(tokens.ok()) << line;
  return tokens.ok() ? LineSpans(*tokens) : LineSpans();
}

struct SpanRow {
  uint64_t start;
  uint64_t end;
  TokenKind::Tag tag;
};

void expect_spans(const LineSpans& spans, const std::vector<SpanRow>& expected) {
  ASSERT_EQ(spans.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(spans[i].start, expected[i].start) << i;
    EXPECT_EQ(spans[i].end, expected[i].end) << i;
    EXPECT_EQ(spans[i].tag, expected[i].tag) << i;
  }
}

TEST(LineSpans, KeepEachTokensPositionsAndKindInTokenOrder) {
  expect_spans(spans_of("x = 12 + é"), {{0, 1, TokenKind::Tag::Identifier},
                                        {2, 3, TokenKind::Tag::Punctuation},
                                        {4, 6, TokenKind::Tag::Number},
                                        {7, 8, TokenKind::Tag::Operator},
                                        {9, 10, TokenKind::Tag::Identifier},
                                        {10, 10, TokenKind::Tag::Eof}});
}

// A record whose spans were handed on (a line record rebuilt after a cancelled evaluation takes
// them from the record it replaces) reads as having none, never as a count over no list.
TEST(LineSpans, AListMovedFromHoldsNoSpans) {
  LineSpans first = spans_of("1 + 2");
  ASSERT_EQ(first.size(), 4u);

  LineSpans second(std::move(first));
  EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): the state after a move is the point
  EXPECT_EQ(first.begin(), first.end());
  EXPECT_EQ(second.size(), 4u);
  EXPECT_EQ(second.back().tag, TokenKind::Tag::Eof);

  LineSpans third = spans_of("a");
  third = std::move(second);
  EXPECT_TRUE(second.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(second.begin(), second.end());
  EXPECT_EQ(third.size(), 4u);
  EXPECT_EQ(third[2].start, 4u);
}

}  // namespace
}  // namespace kiv
