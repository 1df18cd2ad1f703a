#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "sheet_support.h"

namespace kiv {
namespace {

std::string current_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(EvaluationThread, RunsEachJobOnTheNamedEvaluationThread) {
  for (int i = 0; i < 2; ++i) {
    std::string name = run_with_large_stack([] { return current_thread_name(); });
    EXPECT_EQ(name, "kiv-eval");
  }
}

TEST(EvaluationThread, ThrowsTheJobsExceptionOnTheCallerAndServesTheNextJob) {
  EXPECT_THROW(run_with_large_stack([]() -> int { throw EnginePanic("inside"); }), EnginePanic);
  EXPECT_EQ(test::shown(test::run_sheet("6 * 7").lines[0]), "42");
}

// A job that asks for the evaluation thread while it holds it gets a thread of its own.
TEST(EvaluationThread, AJobMayEvaluateAnotherSheetInside) {
  std::string inner = run_with_large_stack([] {
    return run_with_large_stack(
        [] { return current_thread_name() + " " + test::shown(test::run_sheet("1 + 2").lines[0]); });
  });
  EXPECT_EQ(inner, "kiv-eval 3");
}

TEST(EvaluationThread, CallersOnSeveralThreadsAllGetTheirOwnResults) {
  std::vector<std::string> shown(6);
  std::vector<std::thread> callers;
  for (size_t i = 0; i < shown.size(); ++i) {
    callers.emplace_back([&shown, i] {
      const std::string sheet = "a = " + std::to_string(i) + "\na * 10";
      for (int round = 0; round < 20; ++round) shown[i] = test::shown(test::run_sheet(sheet).lines[1]);
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], std::to_string(i * 10)) << i;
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
  DocumentEvaluation direct = evaluate_document_text(engine_config_default(), engine_unit_registry(), sheet,
                                                     {}, "sheet", fixed_clock(test::fixed_reading()));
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
