/*
 * Checks format_expr against the real tokenizer and parser, and then on very deep trees. The first
 * test parses a typed line, prints it, and parses the expected print again to see that its text no
 * longer changes. The second runs the recursive tree functions on a thread with a large stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "kiv/engine/parser/statement_parser.h"
#include "tree_support.h"

namespace kiv::display_test {
namespace {

// The statement of one line as the engine's parser reads it.
std::optional<Expr> parse_statement_text(std::string_view line) {
  Result<std::vector<Token>> tokens = tokenize_line(line, engine_unit_registry());
  // A tokenizing error and a parsing error both end as nullopt, so callers must test the result
  // before using it.
  if (!tokens) return std::nullopt;
  Parser parser(std::move(tokens).value());
  Result<Expr> statement = parse_line(parser);
  if (!statement) return std::nullopt;
  return std::move(statement).value();
}

TEST(ExprSourceRoundTrip, ParsedLinesPrintAsTextThatParsesToTheSameText) {
  struct Line {
    const char* typed;
    const char* printed;
  };
  // The printed column may differ from the typed one: needless parentheses go, mod becomes % and
  // 2.5e3 becomes 2500.
  std::vector<Line> lines = {
      {"(x + y) * z", "(x + y) * z"},     {"x - (y - z)", "x - (y - z)"},
      {"(x - y) - z", "x - y - z"},       {"2 ^ (3 ^ 2)", "2 ^ 3 ^ 2"},
      {"(2 ^ 3) ^ 2", "(2 ^ 3) ^ 2"},     {"x == (y < z)", "x == (y < z)"},
      {"~(x + y)", "~(x + y)"},           {"-(x + y)", "-(x + y)"},
      {"x + (y xor z)", "x + (y xor z)"}, {"x * (y mod z)", "x * (y % z)"},
      {"x^2 + 2.5e3", "x ^ 2 + 2500"},    {"sqrt(x + 1) * 2", "sqrt(x + 1) * 2"},
  };
  for (const Line& line : lines) {
    std::optional<Expr> typed = parse_statement_text(line.typed);
    ASSERT_TRUE(typed) << line.typed;
    EXPECT_EQ(format_expr(*typed), line.printed) << line.typed;
    std::optional<Expr> reread = parse_statement_text(line.printed);
    ASSERT_TRUE(reread) << line.printed;
    EXPECT_EQ(format_expr(*reread), line.printed);
  }
}

TEST(ExprSourceDepth, TreesAsDeepAsTheParserAllowsPrintOnTheEvaluationStack) {
  constexpr int kLevels = 10000;
  Expr sum = num(1);
  Expr power = num(2);
  for (int i = 0; i < kLevels; ++i) {
    // The sum nests to the left and the power to the right, the directions in which neither needs
    // parentheses.
    sum = add(std::move(sum), num(1));
    power = pow(num(2), std::move(power));
  }
  std::string sum_text, power_text, plain_text;
  // Starts as true, so that the later check for false shows that the search ran.
  bool calls = true;
  bool ran = run_with_stack(64u << 20, [&] {
    sum_text = format_expr(sum);
    power_text = format_expr(power);
    plain_text = expr_to_plain_text(sum);
    calls = expr_calls_function(sum, "f");
  });
  ASSERT_TRUE(ran);
  // One digit, then four characters for each level, such as " + 1": 40001 in all.
  EXPECT_EQ(sum_text.size(), 1 + 4 * static_cast<size_t>(kLevels));
  EXPECT_EQ(power_text.size(), 1 + 4 * static_cast<size_t>(kLevels));
  EXPECT_EQ(plain_text, sum_text);
  EXPECT_FALSE(calls);
  // Replacing the trees here makes their nested destructors run on the large stack too, not on the
  // test's own stack when it returns.
  run_with_stack(64u << 20, [&] {
    sum = Expr::EmptyStatement{};
    power = Expr::EmptyStatement{};
  });
}

}  // namespace
}  // namespace kiv::display_test
