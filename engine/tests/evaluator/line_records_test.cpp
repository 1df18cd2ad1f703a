/*
 * Evaluates short sheets with test::run_sheet and checks the LineRecord that comes back for a
 * line: its flags, result text, token spans and optional fields such as value, number and detail.
 * Tests with one line of input take its record through only_line; the others index or walk
 * evaluation.lines, which follows the order of the sheet. The cases fix which fields stay empty
 * for blank, comment and failed lines.
 */
#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::run_sheet;

// The result refers into evaluation. Callers pass a temporary, so they must copy the record or
// finish reading it within the same full expression. The throw keeps front() from being called on
// an empty list.
const LineRecord& only_line(const DocumentEvaluation& evaluation) {
  if (evaluation.lines.empty()) throw std::runtime_error("no line");
  return evaluation.lines.front();
}

TEST(LineRecords, WhiteSpaceOnlyIsBlankAndKeepsItsRawText) {
  DocumentEvaluation evaluation = run_sheet("   \n\t");
  for (const LineRecord& record : evaluation.lines) {
    EXPECT_TRUE(record.is_blank);
    EXPECT_TRUE(record.spans.empty());
    EXPECT_FALSE(record.value);
  }
  EXPECT_EQ(evaluation.lines[0].raw, "   ");
}

TEST(LineRecords, HeadingsAndCommentsKeepTheirTokensEveryTime) {
  for (const char* text : {"# note", "// note", "  # indented"}) {
    // The second pass evaluates the same text in the same process, where state kept between runs
    // could change the record.
    for (int pass = 0; pass < 2; ++pass) {
      const LineRecord record = only_line(run_sheet(text));
      EXPECT_TRUE(record.is_comment) << text;
      EXPECT_FALSE(record.is_blank || record.is_error) << text;
      EXPECT_EQ(record.result, "") << text;
      EXPECT_FALSE(record.spans.empty()) << text;
      EXPECT_FALSE(record.value) << text;
    }
  }
}

TEST(LineRecords, ASingleSlashIsNoComment) {
  EXPECT_FALSE(only_line(run_sheet("/")).is_comment);
}

TEST(LineRecords, AParseErrorKeepsTheTokens) {
  const LineRecord record = only_line(run_sheet("1 +"));
  EXPECT_TRUE(record.is_error);
  ASSERT_TRUE(record.error_message);
  EXPECT_TRUE(record.error_message->starts_with("Syntax error: ")) << *record.error_message;
  EXPECT_FALSE(record.spans.empty());
  EXPECT_EQ(record.result, "");
  EXPECT_FALSE(record.value || record.numeric_value);
}

// "0x" fails while tokens are still being made, so spans is empty; "1 +" is tokenized first and
// fails only in the parse.
TEST(LineRecords, ATokenizerErrorHasNoTokens) {
  const LineRecord record = only_line(run_sheet("0x"));
  EXPECT_TRUE(record.is_error);
  EXPECT_EQ(record.error_message, "Invalid number format: '0x'");
  EXPECT_TRUE(record.spans.empty());
}

TEST(LineRecords, AValueLineCarriesItsValueAndNumber) {
  const LineRecord record = only_line(run_sheet("x = 42"));
  EXPECT_EQ(record.result, "42");
  EXPECT_EQ(record.numeric_value, 42.0);
  ASSERT_TRUE(record.value);
  EXPECT_TRUE(value_eq(*record.value, Value::number(42)));
  EXPECT_FALSE(record.detail);
  EXPECT_FALSE(record.is_blank || record.is_error || record.is_comment);
  // The token list closes with an end marker, so the last span is Eof, not the 42.
  EXPECT_EQ(record.spans.back().tag, TokenKind::Tag::Eof);
}

struct FlagRow {
  const char* line;
  bool subtotal, grand_total;
};

TEST(LineRecords, TotalFlagsLookThroughAssignments) {
  const FlagRow rows[] = {
      {"total", true, false},       {"sum", true, false},         {"a = total", true, false},
      {"a = b = sum", true, false}, {"grand total", false, true}, {"g = grand total", false, true},
      {"average", false, false},    {"1", false, false},
  };
  for (const FlagRow& row : rows) {
    // The row's line comes third, below two numbers, hence lines[2].
    const std::string text = std::string("1\n2\n") + row.line;
    const DocumentEvaluation evaluation = run_sheet(text);
    const LineRecord& record = evaluation.lines[2];
    EXPECT_EQ(record.is_subtotal, row.subtotal) << row.line;
    EXPECT_EQ(record.is_grand_total, row.grand_total) << row.line;
  }
}

TEST(LineRecords, AComputedQuantityOrPercentageShowsItsUnit) {
  test::expect_sheets({
      {{"x = 10 kg"}, {"10 kg"}},
  });
  EXPECT_EQ(only_line(run_sheet("x = 10 kg")).detail, "kg");
  EXPECT_EQ(only_line(run_sheet("x = 15%")).detail, "%");
  EXPECT_FALSE(only_line(run_sheet("x = 15")).detail);
}

TEST(LineRecords, LinesWithoutDiceHaveNoRollOrCoin) {
  for (const LineRecord& record : run_sheet("1\na = 2\n# h\n").lines) {
    EXPECT_FALSE(record.roll);
    EXPECT_FALSE(record.coin);
  }
}

}  // namespace
}  // namespace kiv
