// Lines whose work would grow far past what a line may take are refused by a count made before or
// while the work is done (elements, symbolic terms, products), never by the time they take; each
// answers at once with what it refuses.

#include <gtest/gtest.h>

#include <string>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::decimal_mode;
using test::expect_sheets;
using test::SheetOptions;

constexpr const char* kTooManyTerms = "error: Evaluation error: Stream results exceed 10,000 symbolic terms";

const std::initializer_list<test::SheetRow> kRunawayLines = {
    // A step that nests "prior" a level deeper each time, or uses it twice.
    {{"0 then sqrt(prior + 1) until prior > 2"}, {kTooManyTerms}},
    {{"3 then prior + sqrt(prior) until prior == 0"}, {kTooManyTerms}},
    {{"pi then prior + 1/prior over 100"}, {kTooManyTerms}},
    {{"9 then sqrt(prior) * -1 over 1000"}, {kTooManyTerms}},
    // A matrix power is refused by the products it would take.
    {{"ones(1000,1000) ^ 50"},
     {"error: Evaluation error: Matrix power too large to compute (1000x1000 to the power 50)"}},
    {{"sum(ones(200,200) ^ 3)"}, {"1,600,000,000"}},
};

TEST(RunawayLines, AreRefusedByTheirCountsInBothModes) {
  expect_sheets(kRunawayLines);
  expect_sheets(kRunawayLines, decimal_mode());
  // Steps whose values stay small go on as before.
  expect_sheets({
      {{"1 then prior + sqrt(2) over 1000"}, {"[√2 + 1 -> 1000√2 + 1 (1000)]"}},
      {{"0 then sqrt(prior + 1) over 3"}, {"[1 -> √(√2 + 1) (3)]"}},
  });
  expect_sheets({{{"1 then prior + sqrt(2) over 1000"}, {"[≈ 2.4142 -> ≈ 1,415.2136 (1000)]"}}},
                decimal_mode());
}

// "0..2..2..…..2": every link nests the streams one level deeper, and the summary of a stream
// shows its first and its last element: past a few levels an inner stream shows its count alone,
// so the text stays short however many links there are.
TEST(RunawayLines, NestedRangesShowABoundedSummary) {
  for (const SheetOptions& options : {SheetOptions{}, decimal_mode()}) {
    for (int links : {3, 24, 26}) {
      std::string line = "0";
      for (int i = 0; i < links; ++i) line += "..2";
      const LineRecord record = test::run_sheet(line, options).lines.back();
      EXPECT_FALSE(record.is_error) << links;
      EXPECT_LT(record.result.size(), 10000u) << links;
      if (links > 8) {
        EXPECT_NE(record.result.find("[… (1)]"), std::string::npos) << links;
      }
    }
  }
  expect_sheets({
      {{"0..2..2"}, {"[[0 -> 2 (3)] -> [2 -> 2 (1)] (3)]"}},
  });
}

}  // namespace
}  // namespace kiv
