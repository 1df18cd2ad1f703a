#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;
using test::run_sheet;
using test::stream_element_texts;

using test::kBudgetError;

// The elements of the stream on the last line of a sheet.
std::vector<std::string> last_stream(const std::string& sheet) {
  DocumentEvaluation evaluation = run_sheet(sheet);
  return stream_element_texts(evaluation.lines.back());
}

using ElementTexts = std::vector<std::string>;

TEST(Recurrences, OverACountAppliesTheStepThatManyTimes) {
  EXPECT_EQ(last_stream("1 then prior * 2 over 5"), (ElementTexts{"2", "4", "8", "16", "32"}));
  // Exact counts are counts: a rational rounds half away from zero.
  EXPECT_EQ(last_stream("1 then prior * 2 over 2.5"), (ElementTexts{"2", "4", "8"}));
  EXPECT_EQ(last_stream("1 then prior * 2 over 5/2"), (ElementTexts{"2", "4", "8"}));
  EXPECT_EQ(last_stream("1 then prior * 2 over 2.4"), (ElementTexts{"2", "4"}));
  EXPECT_EQ(last_stream("1 then prior + 1 over 3e0"), (ElementTexts{"2", "3", "4"}));
  expect_sheets({
      {{"1 then prior * 2 over 5"}, {"[2 -> 32 (5)]"}},
      {{"1 then prior * 2 over 0", "1 then prior * 2 over -3", "1 then prior over -2.5"},
       {"Stream[]", "Stream[]", "Stream[]"}},
      {{"1 then prior * 2 over 10^400"},
       {"error: Evaluation error: Recurrence domain exceeds 100,000 steps"}},
      {{"1 then prior * 2 over -(10^400)"}, {"Stream[]"}},
  });
}

TEST(Recurrences, UntilStopsAtTheFirstValueThatMeetsTheCondition) {
  EXPECT_EQ(last_stream("1 then prior * 2 until prior > 100"),
            (ElementTexts{"2", "4", "8", "16", "32", "64", "128"}));
  // delta is the size of the last change: 1/128 is the first half that moved less than 0.01.
  EXPECT_EQ(last_stream("1 then prior / 2 until delta < 0.01").size(), 7u);
  expect_sheets({
      {{"1 then prior / 2 until delta < 0.01"}, {"[1/2 -> 1/128 (7)]"}},
      // The condition holds at once: one value.
      {{"5 then prior + 1 until true"}, {"[6 -> 6 (1)]"}},
  });
}

TEST(Recurrences, UntilEndsQuietlyAfterTenThousandSteps) {
  expect_sheets({
      {{"0 then prior + 1 until prior < 0"}, {"[1 -> 10,000 (10000)]"}},
      // A costlier step spends the line's budget first.
      {{"0 then prior + 1 + 1 + 1 + 1 + 1 until prior < 0"}, {kBudgetError}},
  });
}

TEST(Recurrences, OverChecksTheSizeOfItsDomain) {
  constexpr const char* kTooMany = "error: Evaluation error: Recurrence domain exceeds 100,000 steps";
  constexpr const char* kNoDomain =
      "error: Evaluation error: Recurrence 'over' expects a stream or numeric count as domain";
  expect_sheets({
      {{"0 then 1 over 40000"}, {"[1 -> 1 (40000)]"}},
      // 100000 steps pass the check (and then run out of budget); 100001 do not.
      {{"0 then 1 over 100000"}, {kBudgetError}},
      {{"0 then 1 over 100000.4"}, {kBudgetError}},
      {{"0 then 1 over 100000.5"}, {kTooMany}},
      {{"0 then 1 over 100001"}, {kTooMany}},
      {{"0 then 1 over \"five\""}, {kNoDomain}},
      {{"0 then 1 over 5 km"}, {kNoDomain}},
      {{"0 then 1 over nope"}, {"error: Undefined variable: 'nope'"}},
  });
}

TEST(Recurrences, TheDomainVariableCountsOnlyWhileTheLoopRuns) {
  expect_sheets({
      {{"n = 4", "0 then prior + n over n", "n"}, {"4", "[1 -> 10 (4)]", "4"}},
      {{"xs = 1..4", "0 then prior + xs over xs", "xs"}, {"[1 -> 4 (4)]", "[1 -> 10 (4)]", "[1 -> 4 (4)]"}},
      // A failing step puts the variable back too.
      {{"n = 3", "0 then prior + n / (n - 2) over n", "n"}, {"3", "error: Cannot divide by zero", "3"}},
  });
  EXPECT_EQ(last_stream("n = 4\n0 then prior + n over n"), (ElementTexts{"1", "3", "6", "10"}));
  EXPECT_EQ(last_stream("xs = 1..4\n0 then prior + xs over xs"), (ElementTexts{"1", "3", "6", "10"}));
}

TEST(Recurrences, DeltaIsBoundOnlyInsideTheCondition) {
  expect_sheets({
      {{"delta = 7", "1 then prior / 2 until delta < 0.01", "delta"}, {"7", "[1/2 -> 1/128 (7)]", "7"}},
      {{"1 then prior / 2 until delta < 0.01", "delta"},
       {"[1/2 -> 1/128 (7)]", "error: Undefined variable: 'delta'"}},
      // Values without a number have no change to measure: delta is 0.
      {{"\"a\" then prior until delta == 0"}, {"[a -> a (1)]"}},
      // The step does not see delta.
      {{"1 then prior + delta until prior > 3"}, {"error: Undefined variable: 'delta'"}},
  });
}

TEST(Recurrences, PriorBelongsToTheStepBeingEvaluated) {
  constexpr const char* kOutside =
      "error: Evaluation error: 'prior' keyword can only be used inside a recurrence step ('then ... "
      "over/until')";
  expect_sheets({
      {{"prior"}, {kOutside}},
      {{"prior.total"}, {kOutside}},
      {{"1 then prior over 2", "prior"}, {"[1 -> 1 (2)]", kOutside}},
      // A failing step leaves no prior behind.
      {{"1 then prior / 0 over 2", "prior"}, {"error: Cannot divide by zero", kOutside}},
      // Errors of the start and the step end the recurrence.
      {{"nope then prior over 2"}, {"error: Undefined variable: 'nope'"}},
      {{"1 then nope over 2"}, {"error: Undefined variable: 'nope'"}},
      {{"1 then prior until nope"}, {"error: Undefined variable: 'nope'"}},
  });
}

TEST(Recurrences, NestedRecurrencesKeepTheirOwnPrior) {
  // The inner recurrence starts from the outer prior and leaves it as it was for the outer step.
  EXPECT_EQ(last_stream("1 then prior + sum(prior then prior * 10 over 2) over 2"),
            (ElementTexts{"111", "12,321"}));
}

TEST(Recurrences, AnUnfinishedStepShowsTheStartValue) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  Expr recurrence = Expr::Recurrence{Box<Expr>(Expr::literal(Value::number(7))),
                                     Box<Expr>(Expr(Expr::IncompleteRecurrence{})), RecurrenceMode::over(),
                                     Box<Expr>(Expr::identifier("nope"))};
  EvalResult result = eval_expr(recurrence, ev);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(value_eq(*result, Value::number(7)));
}

TEST(Recurrences, RefuseToCollectMoreThanTheirMemoryAllows) {
  // Each value is a matrix of 8 MB: some thirty of them are all a recurrence may hold.
  expect_sheets({
      {{"ones(1000) then prior over 100"}, {"error: Evaluation error: Recurrence results exceed 256 MiB"}},
  });
}

// The values a recurrence collects are one stream, held to the size limit of exact results: exact
// numbers, and exact radicals that nest one level deeper at every step, end the line quickly.
TEST(Recurrences, RefuseToCollectMoreExactDigitsThanAStreamHolds) {
  expect_sheets({
      {{"(10^100000)^9 then prior + 1 over 2000"},
       {"error: Evaluation error: Stream results exceed 1,000,000 digits"}},
      // A radical nested a level deeper at every step is refused by its terms first.
      {{"2 then sqrt(prior) until prior < 0"},
       {"error: Evaluation error: Stream results exceed 10,000 symbolic terms"}},
      {{"2 then sqrt(prior) over 1000000"},
       {"error: Evaluation error: Recurrence domain exceeds 100,000 steps"}},
      // Within the limit nothing changes.
      {{"last(2 then sqrt(prior) over 3)"}, {"\u221a(\u221a(\u221a2))"}},
  });
}

}  // namespace
}  // namespace kiv
