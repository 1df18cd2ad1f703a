#include <gtest/gtest.h>
#include <pthread.h>

#include "core/big_stack_thread.h"
#include "parser/evaluator/eval_thread.h"
#include "parser/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

std::string current_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(EvaluationThread, RunsEachJobOnAFreshNamedThread) {
  for (int i = 0; i < 2; ++i) {
    std::string name = run_with_large_stack([] { return current_thread_name(); });
    EXPECT_EQ(name, "kiv-eval");
  }
}

TEST(EvaluationThread, ThrowsTheJobsExceptionOnTheCaller) {
  EXPECT_THROW(run_with_large_stack([]() -> int { throw EnginePanic("inside"); }), EnginePanic);
}

// A chain of functions each calling the next, sixty deep, each with a long body.
std::string deep_call_sheet() {
  std::string sheet = "g0(x) = x";
  for (int i = 0; i < 40; ++i) sheet += " + 1";
  for (int level = 1; level <= 60; ++level) {
    sheet += "\ng" + std::to_string(level) + "(x) = g" + std::to_string(level - 1) + "(x)";
    for (int i = 0; i < 40; ++i) sheet += " + 1";
  }
  sheet += "\ng60(0)";
  return sheet;
}

TEST(EvaluationThread, GivesDeepUserFunctionsRoom) {
  DocumentEvaluation evaluation = test::run_sheet(deep_call_sheet());
  EXPECT_EQ(test::shown(evaluation.lines.back()), "2,440");
}

TEST(EvaluationThread, TheSameSheetGivesTheSameRecordsOnTheCallingThread) {
  const std::string sheet = "a = 2\nb = a * 21\nb";
  DocumentEvaluation threaded = test::run_sheet(sheet);
  DocumentEvaluation direct = evaluate_document_text(engine_config_default(), engine_unit_registry(), sheet, {},
                                                     "sheet", fixed_clock(test::fixed_reading()));
  EXPECT_EQ(test::shown_lines(threaded), test::shown_lines(direct));
}

TEST(EvaluationThread, EvaluatesTheLongestChainsALineMayHold) {
  std::string sum = "1";
  for (int i = 0; i < 9000; ++i) sum += "+1";
  DocumentEvaluation evaluation = test::run_sheet(sum);
  EXPECT_EQ(test::shown(evaluation.lines[0]), "9,001");
}

// However a tree came to be this deep, a small stack ends its evaluation with an error, not a crash.
TEST(EvaluationThread, ATreeTooDeepForTheStackIsAnError) {
  std::optional<EvalResult> result;
  bool evaluated = false;
  // The tree is built and released on a large stack; only its evaluation gets the small one.
  ASSERT_TRUE(run_with_stack(kEvalThreadStackBytes, [&] {
    Expr tree = Expr::literal(Value::number(1));
    for (int i = 0; i < 20000; ++i) tree = Expr::unary(UnaryOp::Plus, std::move(tree));
    evaluated = run_with_stack(1 << 20, [&] {
      Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
      result = eval_expr(tree, ev);
    });
  }));
  ASSERT_TRUE(evaluated);
  ASSERT_TRUE(result && !result->ok());
  EXPECT_EQ(eval_error_display(result->error()), "Evaluation error: Expression is nested too deeply");
}

}  // namespace
}  // namespace kiv
