#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "expr_dump.h"
#include "kiv/engine/parser/line_parse.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv {
namespace {

// The statement of `line` parsed into a line's parse, as dump() prints it.
std::string dump_in_parse(std::string_view line, LineParse& parse) {
  const std::vector<Token> tokens = test::tokens_of(line);
  {
    const LineParse::Use use(parse);
    Parser parser(BorrowedTokens{tokens}, {}, test::literal_bounds());
    Result<Expr> statement = parse_line(parser);
    if (!statement) return "error";
    parse.set_statement(std::move(*statement));
    parse.set_spans(tokens);
  }
  return test::dump(parse.statement());
}

std::string long_sum(int terms) {
  std::string line = "1";
  for (int i = 2; i <= terms; ++i) line += " + " + std::to_string(i);
  return line;
}

TEST(LineParse, NodesMadeWhileItIsInUseAreItsOwnAndNoOthers) {
  auto parse = LineParse::make();
  Box<Expr> before(Expr::identifier("before"));
  {
    const LineParse::Use use(*parse);
    Box<Expr> inside(Expr::identifier("inside"));
    EXPECT_TRUE(NodeArena::current()->owns(inside.get()));
    EXPECT_FALSE(NodeArena::current()->owns(before.get()));
    // A node of another tree released while the parse is in use goes back where it came from.
    before = Box<Expr>();
    {
      const NodeArena::Use none(nullptr);
      EXPECT_EQ(NodeArena::current(), nullptr);
    }
    EXPECT_TRUE(NodeArena::current()->owns(inside.get()));
  }
  EXPECT_EQ(NodeArena::current(), nullptr);
}

// Short lines and lines whose trees need several further blocks parse to the same tree as they do
// on their own; releasing the parses releases every block (the sanitizer build finds a leak).
TEST(LineParse, HoldsTheSameTreeAsAParseOnItsOwnWhateverItsSize) {
  for (const std::string& line :
       {std::string("325.64 * 26 - 20"), std::string("x = (84 - 74) / 20 km"), long_sum(40), long_sum(600)}) {
    auto parse = LineParse::make();
    EXPECT_EQ(dump_in_parse(line, *parse), test::parse_dump(line)) << line;
    const LineSpans spans = LineParse::spans(parse);
    EXPECT_EQ(spans.size(), test::tokens_of(line).size()) << line;
    EXPECT_EQ(spans.back().tag, TokenKind::Tag::Eof) << line;
  }
}

// The spans share the parse: they outlive every other holder of it.
TEST(LineParse, ItsSpansKeepItAlive) {
  LineSpans spans;
  {
    auto parse = LineParse::make();
    dump_in_parse("2 ^ 6 - 25", *parse);
    spans = LineParse::spans(parse);
  }
  ASSERT_EQ(spans.size(), 6u);
  EXPECT_EQ(spans[0].start, 0u);
  EXPECT_EQ(spans[0].end, 1u);
  EXPECT_EQ(spans[1].tag, TokenKind::Tag::Operator);
}

}  // namespace
}  // namespace kiv
