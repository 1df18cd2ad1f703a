/*
 * Runs small sheets and compares what each line shows, to fix how a word on a line is resolved: as
 * a variable, constant, truth word, keyword, line reference, date word or unit. Most tests are
 * tables for expect_sheets, pairing a sheet's lines with the expected texts, where a binding made
 * on one line affects the lines below it. Tests that need more than the shown text read the value
 * from run_sheet, or build an Evaluator and call eval_expr directly.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(Variables, AreBoundByAssignmentAndSeenByLaterLinesInAnyCase) {
  expect_sheets({
      {{"X = 5", "x", "X"}, {"5", "5", "5"}},
      {{"n = 5", "n = 7", "n"}, {"5", "7", "7"}},
      {{"a = b = 3", "a", "b"}, {"3", "3", "3"}},
      {{"y"}, {"error: Undefined variable: 'y'"}},
      {{"Total_Cost"}, {"error: Undefined variable: 'Total_Cost'"}},
  });
}

// After "total = 1" the keyword is an ordinary name: "total * 2" gives 2 from the binding, not a
// figure summed from the lines above.
TEST(Variables, HideTheBuiltInNames) {
  expect_sheets({
      {{"pi = 3", "pi"}, {"3", "3"}},
      {{"true = 0", "true"}, {"0", "0"}},
      {{"5", "total = 1", "total * 2"}, {"5", "1", "2"}},
  });
}

TEST(BuiltInNames, TruthWordsIgnoreCaseAndConstantsDoNot) {
  expect_sheets({
      {{"true", "TRUE", "Yes", "on", "false", "Off", "no"},
       {"true", "true", "true", "true", "false", "false", "false"}},
      {{"PI"}, {"error: Undefined variable: 'PI'"}},
      {{"E"}, {"error: Undefined variable: 'E'"}},
  });
}

// A constant's name in another letter case is a name, never prose: unbound, the line names it
// rather than leaving the number alone; bound, it is that binding.
TEST(BuiltInNames, AConstantInAnotherCaseIsANameAfterANumber) {
  // The same rows run in both modes, so their texts must not depend on the mode. "2 pi * 0" shows
  // that pi stays usable beside a bound PI, and the zero keeps a mode-dependent form of π out of
  // the result. In the last row PI has no binding of its own, so it reads pi = 3 and gives 6.
  const std::vector<test::SheetRow> rows = {
      {{"2 PI", "2Pi", "3 E + 1", "50% Tau"},
       {"error: Undefined variable: 'PI'", "error: Undefined variable: 'Pi'",
        "error: Undefined variable: 'E'", "error: Undefined variable: 'Tau'"}},
      {{"PI = 3", "2 PI", "2 pi * 0"}, {"3", "6", "0"}},
      {{"pi = 3", "2 PI"}, {"3", "6"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

TEST(BuiltInNames, ConstantsAreSymbolic) {
  DocumentEvaluation evaluation = test::run_sheet("i\nj\npi\ne\nτ");
  // Both i and j evaluate to the variable named i. The fifth line, τ, is checked only for being
  // symbolic.
  const char* names[] = {"i", "i", "pi", "e"};
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(evaluation.lines[k].value);
    const auto* symbolic = evaluation.lines[k].value->get_if<Value::Symbolic>();
    ASSERT_TRUE(symbolic) << k;
    ASSERT_EQ(symbolic->kind(), SymKind::Var);
    EXPECT_EQ(symbolic->var_name(), names[k]);
  }
  ASSERT_TRUE(evaluation.lines[4].value);
  EXPECT_TRUE(evaluation.lines[4].value->is<Value::Symbolic>());
}

TEST(LineReferences, ReadTheValueOfAnEarlierLine) {
  expect_sheets({
      {{"7", "line 1"}, {"7", "7"}},
      {{"7", "1", "2", "3", "line 5"},
       {"7", "1", "2", "3", "error: Line 5 out of range (only 4 lines evaluated)"}},
      {{"nothing", "line 1"},
       {"error: Undefined variable: 'nothing'", "error: Line 1 out of range (only 1 lines evaluated)"}},
      {{"# h", "line 1"}, {"(comment)", "error: Line 1 out of range (only 1 lines evaluated)"}},
      {{"7", "8", "9", "line 2 * line 3 - line 1", "line 4"}, {"7", "8", "9", "65", "65"}},
  });
}

TEST(LineReferences, ToLineZeroOrBelowAreOutOfRange) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.lines.push_back(LineEntry{"1", Value::number(1), std::nullopt, false, false});
  ev.line_number = 2;
  for (uint64_t line : {0, 2, 3}) {
    EvalResult result = eval_expr(Expr(Expr::LineRef{line}), ev);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(eval_error_display(result.error()),
              "Line " + std::to_string(line) + " out of range (only 1 lines evaluated)");
  }
  EvalResult first = eval_expr(Expr(Expr::LineRef{1}), ev);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(value_eq(*first, Value::number(1)));
}

// The search passes over the comment, the blank line and the failed "oops" before it reaches 4.
TEST(PreviousLine, TakesTheNearestLineWithAValue) {
  expect_sheets({
      {{"prev"}, {"error: Evaluation error: No previous evaluated line available"}},
      {{"4", "oops", "", "// c", "prev"},
       {"4", "error: Undefined variable: 'oops'", "(blank)", "(comment)", "4"}},
  });
}

TEST(DateWords, ReadTheInjectedClockInItsLocalZone) {
  // 10:30 UTC on 15 March is 12:30 two hours east.
  expect_sheets({
      {{"today", "tomorrow", "yesterday"}, {"Mar 15, 2024", "Mar 16, 2024", "Mar 14, 2024"}},
  });
  DocumentEvaluation evaluation = test::run_sheet("now");
  ASSERT_TRUE(evaluation.lines[0].value);
  const auto* now = evaluation.lines[0].value->get_if<Value::DateTime>();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->offset_seconds, 7200);
  // The time is stored in UTC, 37,800 seconds for 10:30; the zone's two hours appear only in
  // offset_seconds.
  EXPECT_EQ(now->utc_seconds, 10u * 3600 + 30 * 60);
}

TEST(Assignments, OfNothingLeaveTheLineBlank) {
  DocumentEvaluation evaluation = test::run_sheet("a =");
  EXPECT_EQ(test::shown_lines(evaluation), (std::vector<std::string>{"(blank)"}));
}

// Division runs from left to right: 2/4/8 is 1/16, and 6/π/2 is 3 * 1/π.
TEST(Slashes, BetweenBoundNamesConstantsAndCallsDivide) {
  expect_sheets({
      {{"price = 12", "qty = 3", "price/qty"}, {"12", "3", "4"}},
      {{"pi/e"}, {"π/e"}},
      {{"x = 10", "x/sqrt(4)"}, {"10", "5"}},
      {{"a = 2", "b = 4", "c = 8", "a/b/c"}, {"2", "4", "8", "1/16"}},
      {{"d = 6", "d/pi"}, {"6", "6/π"}},
      {{"d = 6", "d/pi/2"}, {"6", "3 * 1/π"}},
  });
}

// After a number, "km/h" is read as a unit even with km and h bound. Without a number, one unbound
// part is enough to keep the word whole, so the error names 'x/z' and not just 'z'.
TEST(Slashes, StayInUnitsAndInWordsThatAreNotAllNames) {
  expect_sheets({
      {{"5 km/h"}, {"5 km/h"}},
      {{"h = 2", "km = 3", "10 km/h * 2"}, {"2", "3", "20 km/h"}},
      {{"m = 5", "s = 2", "3 m/s"}, {"5", "2", "3 m/s"}},
      {{"price/qty"}, {"error: Undefined variable: 'price/qty'"}},
      {{"price = 12", "price/qty"}, {"12", "error: Undefined variable: 'price/qty'"}},
      {{"x = 2", "x/z"}, {"2", "error: Undefined variable: 'x/z'"}},
  });
}

// The power binds before the product implied by a leading number: with x = 3, "2x²" is 2 * 9 = 18,
// not 36.
TEST(Superscripts, SquareAndCubeBoundNames) {
  expect_sheets({
      {{"x = 3", "x²", "2x²", "x³ + 1"}, {"3", "9", "18", "28"}},
      {{"side = 2", "side² * 5 m"}, {"2", "20 m"}},
  });
}

TEST(Texts, AreValues) {
  expect_sheets({{{"\"hello\""}, {"hello"}}});
}

TEST(Prior, OutsideARecurrenceIsAnError) {
  expect_sheets({
      {{"prior"},
       {"error: Evaluation error: 'prior' keyword can only be used inside a recurrence step ('then ... "
        "over/until')"}},
  });
}

}  // namespace
}  // namespace kiv
