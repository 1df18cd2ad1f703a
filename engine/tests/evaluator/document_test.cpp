#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::run_sheet;
using test::shown_lines;

struct SplitRow {
  const char* text;
  std::vector<std::string> raws;  // the raw text of every record, trailing blank included
};

TEST(DocumentLines, SplitAtLineFeedsWithTheEditorsTrailingLine) {
  const SplitRow rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"\n", {"", ""}},
      {"a\n\nb", {"a", "", "b"}},
      {"x = 2\r\ny", {"x = 2", "y"}},
      {"a\rb", {"a\rb"}},
      {"a\r\n", {"a", ""}},
  };
  for (const SplitRow& row : rows) {
    DocumentEvaluation evaluation = run_sheet(row.text);
    std::vector<std::string> raws;
    for (size_t i = 0; i < evaluation.lines.size(); ++i) {
      EXPECT_EQ(evaluation.lines[i].line_index, i) << row.text;
      raws.push_back(evaluation.lines[i].raw);
    }
    EXPECT_EQ(raws, row.raws) << "text: " << row.text;
  }
}

TEST(DocumentLines, TheTrailingLineIsBlankAndNotEvaluated) {
  DocumentEvaluation evaluation = run_sheet("a = 1\n");
  ASSERT_EQ(evaluation.lines.size(), 2u);
  const LineRecord& trailing = evaluation.lines[1];
  EXPECT_TRUE(trailing.is_blank);
  EXPECT_FALSE(trailing.is_comment || trailing.is_error || trailing.is_subtotal || trailing.is_grand_total);
  EXPECT_TRUE(trailing.spans.empty());
  EXPECT_EQ(trailing.result, "");
  EXPECT_FALSE(trailing.value || trailing.numeric_value || trailing.detail || trailing.error_message);
}

struct MetricsRow {
  const char* text;
  uint64_t total, calculated, comments, blanks, errors;
};

TEST(DocumentMetrics, EveryRecordCountsInExactlyOneKind) {
  const MetricsRow rows[] = {
      {"", 0, 0, 0, 0, 0},
      {"\n", 2, 0, 0, 2, 0},
      {"# heading\n// note", 2, 0, 2, 0, 0},
      {"a = 1\n\nb\n# h\na\n", 6, 2, 1, 2, 1},
      // A failing total is an error line, never a subtotal that counts elsewhere.
      {"total", 1, 0, 0, 0, 1},
  };
  for (const MetricsRow& row : rows) {
    const DocumentMetrics m = run_sheet(row.text).metrics;
    EXPECT_EQ(m.total_lines, row.total) << row.text;
    EXPECT_EQ(m.calculated_lines, row.calculated) << row.text;
    EXPECT_EQ(m.comment_lines, row.comments) << row.text;
    EXPECT_EQ(m.blank_lines, row.blanks) << row.text;
    EXPECT_EQ(m.error_lines, row.errors) << row.text;
  }
}

TEST(DocumentMetrics, MemoryIsTheTextPlusAnEstimatePerRecord) {
  EXPECT_EQ(run_sheet("").metrics.memory_bytes, 0u);
  EXPECT_EQ(run_sheet("a = 1\n").metrics.memory_bytes, 6u + 2 * 128);
}

TEST(DocumentVariables, AreListedUnderTheirNamesAsWrittenInByteOrder) {
  DocumentEvaluation evaluation = run_sheet("b2 = 2\nb10 = 10\nRate = 5\nÉté = 1");
  std::vector<std::string> names, texts;
  for (const auto& variable : evaluation.variables) {
    names.push_back(variable.name);
    texts.push_back(variable.text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Rate", "b10", "b2", "Été"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"5", "10", "2", "1"}));
}

// Names keep their case: two spellings of one name are two bindings, and the list holds both,
// whichever was bound last, also after an edit that rebinds only one of them.
TEST(DocumentVariables, SpellingsOfOneNameAreListedApart) {
  auto listed = [](const DocumentEvaluation& evaluation) {
    std::vector<std::string> rows;
    for (const auto& variable : evaluation.variables) rows.push_back(variable.name + " = " + variable.text);
    return rows;
  };
  EXPECT_EQ(listed(run_sheet("x = 3\nX = 4")), (std::vector<std::string>{"X = 4", "x = 3"}));
  EXPECT_EQ(listed(run_sheet("X = 4\nx = 3\ny = 1")), (std::vector<std::string>{"X = 4", "x = 3", "y = 1"}));
  EXPECT_EQ(listed(run_sheet("x = 3\nX = 4\nx = 5")), (std::vector<std::string>{"X = 4", "x = 5"}));
}

TEST(SavedFunctions, ConstantsAreVariablesAndFunctionsAreCallable) {
  test::SheetOptions options;
  options.saved = {
      {"Gravity", {}, "981", "", true},
      {"twice", {"n"}, "n * 2", "", false},
      {"Broken", {}, "undefined_name", "", true},
      {"bad", {}, "1 +", "", true},
      {"gg", {}, "gravity", "", true},  // a constant may use the ones bound before it
  };
  DocumentEvaluation evaluation = run_sheet("gravity\ntwice(4)\nbroken\ngg", options);
  EXPECT_EQ(shown_lines(evaluation),
            (std::vector<std::string>{"981", "8", "error: Undefined variable: 'broken'", "981"}));
  std::vector<std::string> names;
  for (const auto& variable : evaluation.variables) names.push_back(variable.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Gravity", "gg"}));
}

// A saved body is read where it is called: one that does not read says why at the call, rather than
// leaving the function out without a word.
TEST(SavedFunctions, AFunctionWithASyntaxErrorSaysSoWhereItIsCalled) {
  test::SheetOptions options;
  options.saved = {{"f", {"x"}, "x +", "", false}};
  EXPECT_EQ(
      shown_lines(run_sheet("f(1)", options)),
      (std::vector<std::string>{"error: Evaluation error: The body of 'f' does not read here: Syntax error: "
                                "Expected a value after '+'"}));
}

}  // namespace
}  // namespace kiv
