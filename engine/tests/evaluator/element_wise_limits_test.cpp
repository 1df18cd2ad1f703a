#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <string>
#include <thread>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/model/cancel_mark.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTooManyDigits = "error: Evaluation error: Stream results exceed 1,000,000 digits";
constexpr const char* kTooMuchMemory = "error: Evaluation error: Stream results exceed 256 MiB";

// An element-wise operation whose results together pass the size limit of exact results, or take
// too much memory, is refused at the element that passes it, long before it would have finished.
TEST(ElementWiseLimits, StreamResultsPastTheLimitsAreRefused) {
  test::expect_sheets({
      {{"(1 .. 100000) ^ 99999"}, {kTooManyDigits}},
      {{"(1 .. 100000) ^ (1 .. 100000)"}, {kTooManyDigits}},
      {{"(1 .. 20) ^ 60 * 10 ^ 99999"}, {kTooManyDigits}},
      {{"s = 1 .. 100000", "last(s ^ 60)"}, {"[1 -> 100,000 (100000)]", kTooManyDigits}},
      {{"len((1 .. 100000) * ones(1000))"}, {kTooMuchMemory}},
      // Within the limits nothing changes.
      {{"(1 .. 5) ^ 2"}, {"[1 -> 25 (5)]"}},
      {{"len((1 .. 100) ^ 1000)"}, {"100"}},
      {{"len((1 .. 5) * ones(1000))"}, {"5"}},
      {{"(1 .. 2) + (10 .. 11)"}, {"[11 -> 13 (2)]"}},
      {{"(1 .. 3) * 2 m"}, {"[2 m -> 6 m (3)]"}},
  });
}

// A range over a stream makes a stream of streams: its elements are counted across the levels and
// held to the element limit of one range, so nested ranges end at once instead of exhausting memory.
TEST(ElementWiseLimits, NestedRangesCountTheirElementsAcrossLevels) {
  constexpr const char* kTooManyElements =
      "error: Evaluation error: Range domain exceeds maximum size (100,000)";
  test::expect_sheets({
      {{"0 .. 99 .. 99 .. 99 .. 99 .. 99"}, {kTooManyElements}},
      {{"0 .. 99 .. 99 .. 99 .. 99 .. 99 .. 99"}, {kTooManyElements}},
      {{"0 .. 99 .. 99 .. 99"}, {kTooManyElements}},
      {{"len(0 .. 99 .. 99)"}, {"100"}},
      {{"(1 .. 3) .. 3"}, {"[[1 -> 3 (3)] -> [3 -> 3 (1)] (3)]"}},
  });
}

TEST(ElementWiseLimits, TheRunawayPowerOfAWholeRangeIsRefusedAtOnce) {
  const auto start = Clock::now();
  const DocumentEvaluation evaluation = test::run_sheet("(1 .. 100000) ^ 99999");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(test::shown_lines(evaluation), std::vector<std::string>{kTooManyDigits});
}

// One line on a fresh context whose element-wise results may hold `exact_bits` bits of exact numbers.
std::string shown_with_exact_bits(const std::string& line, size_t exact_bits) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.element_wise_exact_bits = exact_bits;
  return test::shown(evaluate_line(line, 0, ev));
}

// The bits counted are those of every exact number in the results: integers, both parts of
// fractions, and the numbers inside records and nested streams.
TEST(ElementWiseLimits, ALowerLimitRefusesTheElementThatPassesIt) {
  struct Case {
    const char* line;
    size_t exact_bits;
    std::string shown;
  };
  const Case cases[] = {
      // 1, 2^60 and 3^60: 1 + 61 + 96 bits.
      {"len((1 .. 3) ^ 60)", 158, "3"},
      {"len((1 .. 3) ^ 60)", 157, kTooManyDigits},
      // Then 1/3 and 2^60/3: 1 + 2 + 61 + 2 bits.
      {"len((1 .. 2) ^ 60 / 3)", 66, "2"},
      {"len((1 .. 2) ^ 60 / 3)", 65, kTooManyDigits},
      // Numbers held as doubles count nothing.
      {"len((1 .. 1000) * 0.5)", 0, "1,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_with_exact_bits(c.line, c.exact_bits), c.shown) << c.line;
}

// Each element of a huge power takes milliseconds: the mark is read before every element, so a
// superseded operation stops within one element, not seconds later.
TEST(ElementWiseLimits, ASupersededElementWiseOperationStopsWithinOneElement) {
  CancelMark mark;
  std::packaged_task<std::string()> task([&] {
    return run_with_large_stack([&] {
      CancelMarkScope marked(&mark);
      // Without the size limit, so that only the mark can end the operation.
      return shown_with_exact_bits("(50000 .. 100000) ^ 99999", std::numeric_limits<size_t>::max());
    });
  });
  std::future<std::string> shown = task.get_future();
  std::thread evaluating(std::move(task));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto raised = Clock::now();
  mark.raise();
  const bool stopped = shown.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  evaluating.join();
  EXPECT_TRUE(stopped) << "stopped after " << std::chrono::duration<double>(Clock::now() - raised).count()
                       << " s";
  EXPECT_EQ(shown.get(), "error: Evaluation error: Evaluation cancelled: a newer edit replaced it");
}

}  // namespace
}  // namespace kiv
