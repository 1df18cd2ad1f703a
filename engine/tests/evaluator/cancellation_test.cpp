#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/value_copy.h"
#include "sheet_support.h"

namespace kiv {
namespace {

const char* const kCancelledText = "Evaluation error: Evaluation cancelled: a newer edit replaced it";

Matrix big_matrix() {
  return matrix_ones(1000, 1000).value();
}

// Each long routine, run while the mark is raised, stops with the cancelled error instead of
// finishing its work.
TEST(CancelledWork, EveryLongMatrixRoutineStopsWithTheCancelledError) {
  const Matrix m = big_matrix();
  const std::vector<std::pair<const char*, std::function<EvalError()>>> routines = {
      {"ones", [] { return matrix_ones(1000, 1000).error(); }},
      {"zeros", [] { return matrix_zeros(1000, 1000).error(); }},
      {"identity", [] { return matrix_identity(1000).error(); }},
      {"from data", [&] { return matrix_from_data(1000, 1000, m.entries).error(); }},
      {"reshape", [&] { return matrix_reshape(m, 500, 2000).error(); }},
      {"reshape within the limit", [&] { return matrix_reshape(m, 1000, 1000).error(); }},
      {"flatten", [&] { return matrix_flatten(m).error(); }},
      {"transpose", [&] { return matrix_transpose(m).error(); }},
      {"rows", [&] { return matrix_to_rows(m).error(); }},
      {"sum", [&] { return matrix_add(m, m).error(); }},
      {"product", [&] { return matrix_multiply(m, m).error(); }},
      {"value copy", [&] { return copy_value_checked(Value(m)).error(); }},
  };
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  for (const auto& [name, routine] : routines) {
    const EvalError error = routine();
    // A shape over the limit is refused before any work, cancelled or not.
    if (std::string(name) == "reshape") {
      EXPECT_EQ(error,
                EvalError::message("Matrix dimensions 500x2000 exceed maximum supported dimension of 1000"));
      continue;
    }
    EXPECT_EQ(error, cancelled_error()) << name;
  }
}

TEST(CancelledWork, ASmallValueIsCopiedEvenWhenTheMarkIsRaised) {
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  const Value number = copy_value_checked(Value::number(2)).value();
  EXPECT_EQ(number.get_if<Value::Number>()->value(), 2);
  const Value small = copy_value_checked(Value(Matrix{{1, 2}, 1, 2})).value();
  EXPECT_EQ(small.get_if<Value::Matrix>()->entries, (std::vector<double>{1, 2}));
}

TEST(CancelledWork, ALongExpansionThrowsTheCancellationThatItsCallerTurnsIntoAnError) {
  const SymExpr power = parse_symbolic("(x + y + 1)^30").value();
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  EXPECT_THROW(expand_products(power), EvaluationCancelled);
}

// A line evaluated while the mark is raised, on a fresh context: what a superseded evaluation
// would leave behind for that line.
LineRecord cancelled_line(const std::string& line, uint32_t steps_left = 100000) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.document_id = "sheet";
  ev.steps_left = steps_left;
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  return evaluate_line(line, 0, ev);
}

// A cancelled line leaves nothing behind: evaluated again it gives its full result, whatever the
// line cache was offered while the mark was raised.
TEST(CancelledLines, EvaluateInFullAfterwards) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"trace(ones(300) + identity(300)) + 0.25", "600.25"},
      {"expand((p + 1)^3)", "p^3 + 3 * p^2 + 3 * p + 1"},
      {"rows(transpose(zeros(3, 407)))", "407"},
  };
  for (const auto& [line, full] : lines) {
    const LineRecord cancelled = cancelled_line(line);
    EXPECT_TRUE(cancelled.is_error) << line;
    EXPECT_EQ(test::shown(cancelled), std::string("error: ") + kCancelledText) << line;
    EXPECT_EQ(test::shown_lines(test::run_sheet(line)), std::vector<std::string>{full}) << line;
  }
}

// A plot's bounds are evaluated while its line is parsed; cut short by the mark, the bounds are
// missing, and that parse must not be remembered for the line.
TEST(CancelledLines, LeaveNoParseWithMissingPlotBoundsInTheLineCache) {
  const std::string line = "plot sin(x) from 2 to 9.5";
  // A budget that the mark is not read at before the plot's first samples: a plot never fails,
  // so the line comes out without an error, its bounds missing.
  const LineRecord cancelled = cancelled_line(line, 99999);
  EXPECT_FALSE(cancelled.is_error);
  const DocumentEvaluation full = test::run_sheet(line);
  ASSERT_TRUE(full.lines.at(0).value.has_value());
  const auto* plot = full.lines[0].value->get_if<Value::Plot>();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->x_min, 2);
  EXPECT_EQ(plot->x_max, 9.5);
}

// A slow sheet superseded while it runs, then evaluated again: the second evaluation gives every
// record in full.
TEST(CancelledLines, ASlowSheetSupersededWhileItRunsEvaluatesInFullAfterwards) {
  const std::string sheet = "m = ones(600) + identity(600)\nexpand((q + r + 1)^24)\ntrace(transpose(m))";
  for (int delay_ms : {0, 2, 20}) {
    CancelMark mark;
    std::thread superseded([&] {
      run_with_large_stack([&] {
        CancelMarkScope marked(&mark);
        return evaluate_document_text(engine_config_default(), engine_unit_registry(), sheet, {}, "sheet");
      });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    mark.raise();
    superseded.join();
    const std::vector<std::string> shown = test::shown_lines(test::run_sheet(sheet));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].starts_with("[2, 1, 1")) << shown[0];
    EXPECT_TRUE(shown[1].starts_with("q^24 + r^24 + 24 * q^23")) << shown[1];
    EXPECT_EQ(shown[2], "1,200");
  }
}

}  // namespace
}  // namespace kiv
