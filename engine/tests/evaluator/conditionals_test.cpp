/*
 * Checks how conditions choose values, in one-line conditionals, in definitions spread over arm
 * lines, and in expression nodes built by hand. Most cases are sheets: a list of source lines
 * paired with the text each line should show, so one case covers both an arm's own mark and the
 * value its name ends up with. Lines of a sheet share state, so their order matters: variables
 * come first, then the header, its arms, and last a line that reads the name back. The final test
 * skips sheet text and hands nodes straight to the evaluator.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(Conditionals, ChooseOneValueByTheCondition) {
  expect_sheets({
      {{"x = 5", "x when x > 0 otherwise 0"}, {"5", "5"}},
      {{"x = -2", "x when x > 0 otherwise 0"}, {"-2", "0"}},
      {{"1 > 2 ? 10 : 20", "2 > 1 ? 10 : 20"}, {"20", "10"}},
      // Without "otherwise" a false condition gives nothing.
      {{"1 when 1 > 2", "1 when 2 > 1"}, {"(blank)", "1"}},
      // Only the chosen value is evaluated.
      {{"1 when true otherwise nope", "nope when false otherwise 2"}, {"1", "2"}},
      // Texts and empty streams have a truth of their own.
      {{"1 when \"no\" otherwise 2", "1 when \"yes\" otherwise 2"}, {"2", "1"}},
  });
}

// A failing condition does not count as false: the fallback 2 is never shown in its place. The
// same goes for a chosen value that fails, as in the last case.
TEST(Conditionals, AFailingConditionIsTheLineError) {
  expect_sheets({
      {{"1 when nope > 0 otherwise 2"}, {"error: Undefined variable: 'nope'"}},
      {{"1 when 1 / 0 otherwise 2"}, {"error: Cannot divide by zero"}},
      {{"nope when true otherwise 2"}, {"error: Undefined variable: 'nope'"}},
  });
}

TEST(PiecewiseDefinitions, TheFirstArmThatHoldsBindsTheName) {
  expect_sheets({
      {{"x = 3", "f =", "| 1 when x > 5", "| 2 when x > 0", "| 3 otherwise", "f"},
       {"3", "(blank)", "✗ 1", "✓ 2", "✗ 3", "2"}},
      {{"x = -1", "f =", "| 1 when x > 5", "| 2 when x > 0", "| 3 otherwise", "f * 10"},
       {"-1", "(blank)", "✗ 1", "✗ 2", "✓ 3", "30"}},
      // Two arms hold: the name keeps the first; the second line shows its own value as an arm that
      // yields nothing, as does the otherwise arm after a match.
      {{"x = 9", "f =", "| 1 when x > 5", "| 2 when x > 0", "f"}, {"9", "(blank)", "✓ 1", "✗ 2", "1"}},
      {{"x = 5", "y =", "| x * 2 when x > 3", "| 0 otherwise", "y"}, {"5", "(blank)", "✓ 10", "✗ 0", "10"}},
      {{"X = 5", "x = 1", "Y =", "| X / 2 when X > 3", "| x otherwise", "Y"},
       {"5", "1", "(blank)", "✓ 5/2", "✗ 1", "5/2"}},
      // No arm holds: the name keeps the empty value of its header.
      {{"f =", "| 1 when false", "f"}, {"(blank)", "✗ 1", "(blank)"}},
  });
}

// Rejected arms still show their value: with x = -5 the first arm gives -2.5 marked ✗, and the
// otherwise arm binds -1.25.
TEST(PiecewiseDefinitions, InDecimalModeTheOtherwiseArmAfterAMatchYieldsNothing) {
  expect_sheets({{{"X = 5", "x = 1", "Y =", "| X / 2 when X > 3", "| x otherwise", "Y"},
                  {"5", "1", "(blank)", "✓ 2.5", "✗ 1", "2.5"}},
                 {{"x = -5", "y =", "| x / 2 when x > 3", "| x / 4 otherwise", "y"},
                  {"-5", "(blank)", "✗ -2.5", "✓ -1.25", "-1.25"}}},
                test::decimal_mode());
}

// In the last case the match made under f must not carry over to g, or g's arm would be marked ✗
// and f + g could not give 1 + 2 = 3.
TEST(PiecewiseDefinitions, ADefinitionEndsAtTheFirstOtherLine) {
  expect_sheets({
      // An arm with no definition open shows its value and binds nothing.
      {{"| 5 otherwise", "| 6 when true"}, {"✓ 5", "✗ 6"}},
      {{"f =", "1 + 1", "| 5 otherwise", "f"}, {"(blank)", "2", "✓ 5", "(blank)"}},
      // A new header starts over.
      {{"f =", "| 1 otherwise", "g =", "| 2 otherwise", "f + g"}, {"(blank)", "✓ 1", "(blank)", "✓ 2", "3"}},
  });
}

// An arm that fails does not count as a match, so the otherwise arm after it still binds 2.
TEST(PiecewiseDefinitions, AFailingArmBindsNothing) {
  expect_sheets({
      {{"f =", "| 1 when nope", "| 2 otherwise", "f"},
       {"(blank)", "error: Undefined variable: 'nope'", "✓ 2", "2"}},
      {{"f =", "| nope when true", "| 2 otherwise", "f"},
       {"(blank)", "error: Undefined variable: 'nope'", "✓ 2", "2"}},
  });
}

Expr literal_node(Value value) {
  return Expr::literal(std::move(value));
}

// An empty box as the second member means there is no fallback, and with no arm holding the result
// is then the empty value, not an error.
TEST(PiecewiseExpressions, TakeTheFirstArmThatHolds) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  auto arms = [](bool first, bool second) {
    std::vector<PiecewiseBranch> branches;
    branches.push_back(
        {Box<Expr>(literal_node(Value::number(1))), Box<Expr>(literal_node(Value::boolean(first)))});
    branches.push_back(
        {Box<Expr>(literal_node(Value::number(2))), Box<Expr>(literal_node(Value::boolean(second)))});
    return branches;
  };
  auto value_of = [&](Expr node) { return eval_expr(node, ev); };

  EXPECT_TRUE(value_eq(*value_of(Expr::Piecewise{arms(true, true), Box<Expr>()}), Value::number(1)));
  EXPECT_TRUE(value_eq(*value_of(Expr::Piecewise{arms(false, true), Box<Expr>()}), Value::number(2)));
  EXPECT_TRUE(value_of(Expr::Piecewise{arms(false, false), Box<Expr>()})->is<Value::Empty>());
  EXPECT_TRUE(
      value_eq(*value_of(Expr::Piecewise{arms(false, false), Box<Expr>(literal_node(Value::number(3)))}),
               Value::number(3)));

  // Unlike arm lines in a sheet, a failing condition here ends the whole expression: the fallback
  // 3 is not used.
  std::vector<PiecewiseBranch> failing;
  failing.push_back({Box<Expr>(literal_node(Value::number(1))), Box<Expr>(Expr::identifier("nope"))});
  EvalResult error = value_of(Expr::Piecewise{std::move(failing), Box<Expr>(literal_node(Value::number(3)))});
  // Stops the test here on success, since the next line reads an error that only a failed result
  // holds.
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(eval_error_display(error.error()), "Undefined variable: 'nope'");
}

}  // namespace
}  // namespace kiv
