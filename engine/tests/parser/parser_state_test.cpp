/*
 * Checks the parser's own state instead of the grammar: its position, its windows onto part of a
 * line, and its optional callbacks. The tests set up a Parser by hand, some moving its position or
 * cutting its tokens, then look at its fields or at the dumped statement.
 */
#include <gtest/gtest.h>

#include "expr_dump.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

TEST(ParserState, ReadingPastTheEndGivesEof) {
  Parser parser(tokens_of("1"));
  EXPECT_TRUE(parser.peek(5).kind.is<TokenKind::Eof>());
  // The position is set well past the last token; consume() must then leave it at 10 instead of
  // counting further.
  parser.pos = 10;
  EXPECT_TRUE(parser.at_end());
  parser.consume();
  EXPECT_EQ(parser.pos, 10u);
}

TEST(ParserState, SubParsersSeeOnlyTheirWindowAndNoKnownNames) {
  Parser parser(tokens_of("3x + 1"), [](std::string_view) { return true; });
  // The window holds "3" and "x". Without the parent's name test, x is not taken as a factor, so
  // the statement is 3 and x stays unread, which parse_line does not treat as an error.
  Parser sub = parser.sub_parser(0, 2);
  EXPECT_EQ(sub.size(), 2u);
  EXPECT_FALSE(sub.known_name);
  Result<Expr> statement = parse_line(sub);
  ASSERT_TRUE(statement.ok());
  EXPECT_EQ(dump(*statement), "3");
}

TEST(ParserState, AListWithoutEofEndsWhereItsTokensEnd) {
  std::vector<Token> tokens = tokens_of("1 +");
  tokens.pop_back();  // drop the Eof, as the cut-out sub-lists have none
  Parser parser(std::move(tokens));
  Result<Expr> statement = parse_line(parser);
  ASSERT_FALSE(statement.ok());
  EXPECT_EQ(statement.error(), EvalError::syntax("Expected a value after '+'"));
}

TEST(ParserState, PlotBoundsWithoutAnEvaluatorAreAbsent) {
  Parser parser(tokens_of("plot x from 0 to 1"));
  Result<Expr> statement = parse_line(parser);
  ASSERT_TRUE(statement.ok());
  // A missing evaluator is no error: the range is still read, and its two ends show as "-".
  EXPECT_EQ(dump(*statement), "Plot(x; []; -..-; def=-)");
}

TEST(ParserState, TheBoundEvaluatorSeesEachBoundExpression) {
  std::vector<std::string> seen;
  // The evaluator answers with the number of calls so far, so the four bounds become 1, 2, 3 and
  // 4. The dumped ranges 1..2 and 3..4 thus show both the order of the calls and where each answer
  // is stored. The second range makes the plot a Plot3d.
  Parser parser(tokens_of("plot x from 1 + 1 to 2pi, 3 to 4"), {}, [&](const Expr& bound) {
    seen.push_back(dump(bound));
    return std::optional<double>(seen.size());
  });
  Result<Expr> statement = parse_line(parser);
  ASSERT_TRUE(statement.ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"Add(1, 1)", "Mul(2, pi)", "3", "4"}));
  EXPECT_EQ(dump(*statement), "Plot3d(x; []; 1..2, 3..4; def=-)");
}

}  // namespace
}  // namespace kiv::test
