#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::kBudgetError;

TEST(StepBudget, AllowsExactlyOneHundredThousandTicks) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  for (uint32_t i = 0; i < kStepBudget; ++i) ASSERT_TRUE(step_budget_tick(ev).ok()) << i;
  for (int i = 0; i < 2; ++i) {
    auto tick = step_budget_tick(ev);
    ASSERT_FALSE(tick.ok());
    EXPECT_EQ(eval_error_display(tick.error()),
              "Evaluation error: Execution step limit exceeded (infinite loop prevented)");
  }
}

TEST(StepBudget, ACopyHasItsOwnSteps) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.steps_left = 10;
  Evaluator copy = evaluator_clone(ev);
  ASSERT_TRUE(step_budget_tick(copy).ok());
  EXPECT_EQ(copy.steps_left, 9u);
  EXPECT_EQ(ev.steps_left, 10u);
}

// Each function calls the one before it ten times: the last one needs far more steps than a sheet
// has, however fast each step is.
std::string runaway_sheet() {
  return "f0(x) = x + x + x + x + x + x + x + x + x + x\n"
         "f1(x) = f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x) + f0(x)\n"
         "f2(x) = f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x) + f1(x)\n"
         "f3(x) = f2(x) + f2(x) + f2(x) + f2(x) + f2(x) + f2(x) + f2(x) + f2(x) + f2(x) + f2(x)\n"
         "f4(x) = f3(x) + f3(x) + f3(x) + f3(x) + f3(x) + f3(x) + f3(x) + f3(x) + f3(x) + f3(x)\n"
         "f4(1)\n"
         "1\n"
         "# still a heading\n"
         "\n"
         "y = 2";
}

TEST(StepBudget, StopsTheRunawayLineAndNoOther) {
  DocumentEvaluation evaluation = test::run_sheet(runaway_sheet());
  EXPECT_EQ(test::shown_lines(evaluation),
            (std::vector<std::string>{"fn f0(x)", "fn f1(x)", "fn f2(x)", "fn f3(x)", "fn f4(x)",
                                      kBudgetError, "1", "(comment)", "(blank)", "2"}));
}

// "v1 = 1 * 2", "v2 = 2 * 2", …: a few steps a line, many lines.
std::string long_sheet(size_t lines) {
  std::string text;
  for (size_t i = 1; i <= lines; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + " * 2\n";
  return text;
}

// Past line 25,000 a budget shared by the sheet would have run out long ago.
TEST(StepBudget, GuardsEachLineOfALongSheetAlone) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    DocumentEvaluation evaluation = test::run_sheet(long_sheet(100000), options);
    EXPECT_EQ(evaluation.metrics.error_lines, 0u);
    ASSERT_EQ(evaluation.lines.size(), 100001u);  // and the editor's empty last line
    EXPECT_EQ(evaluation.lines[29999].result, "60,000");
    EXPECT_EQ(evaluation.lines[99999].result, "200,000");
  }
}

}  // namespace
}  // namespace kiv
