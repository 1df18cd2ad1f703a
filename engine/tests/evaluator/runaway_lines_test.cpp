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
constexpr const char* kTooLargeAPrior =
    "error: Evaluation error: Recurrence values exceed 500 symbolic terms each";
constexpr const char* kTooManyFoldedDigits =
    "error: Evaluation error: Stream results exceed 100,000,000 digits";

const std::initializer_list<test::SheetRow> kRunawayLines = {
    // A step that nests "prior" a level deeper each time, or uses it twice.
    {{"0 then sqrt(prior + 1) until prior > 2"}, {kTooManyTerms}},
    {{"3 then prior + sqrt(prior) until prior == 0"}, {kTooLargeAPrior}},
    {{"pi then prior + 1/prior over 100"}, {kTooLargeAPrior}},
    {{"9 then sqrt(prior) * -1 over 1000"}, {kTooManyTerms}},
    // Squaring a prior of hundreds of terms would pair every two of them.
    {{"0.5 then prior^2 + sqrt(prior) until prior < 0"}, {kTooLargeAPrior}},
    // A matrix power is refused by the products it would take.
    {{"ones(1000,1000) ^ 50"},
     {"error: Evaluation error: Matrix power too large to compute (1000x1000 to the power 50)"}},
    {{"sum(ones(200,200) ^ 3)"}, {"1,600,000,000"}},
    // An exact determinant by the size of its entries and its order; an inverse by its order.
    {{"det(randmatrix(100, 100, 1e50, 2e50))"},
     {"error: Evaluation error: Determinant too large to compute exactly (100x100 with entries of 51 "
      "digits)"}},
    {{"inv(randmatrix(1000, 1000, 1, 9))"},
     {"error: Evaluation error: Matrix too large to invert (1000x1000; at most 700x700)"}},
    // The digits of the powers of a range, counted before one is computed, whether the stream is
    // kept or folded.
    {{"(1 .. 100000)^2000"}, {"error: Evaluation error: Stream results exceed 1,000,000 digits"}},
    {{"sum((1 .. 100000)^2000)"}, {kTooManyFoldedDigits}},
    {{"median((1 .. 100000)^1000)"}, {kTooManyFoldedDigits}},
    {{"avg((1 .. 100000)^500)"}, {kTooManyFoldedDigits}},
    {{"max(2^(1 .. 100000))"}, {kTooManyFoldedDigits}},
    {{"sum((1 .. 3)^2000) == 1 + 2^2000 + 3^2000"}, {"true"}},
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

// Lines of large exact numbers that answer at once: a determinant of 2,700 digits (each divisor
// of the fraction-free elimination is exact), and fractions of a hundred thousand digits shown in
// Decimal mode (the factors of 2 and 5 of a denominator are removed by powers, not one by one).
TEST(RunawayLines, LargeExactAnswersComeWithoutRunningAway) {
  const LineRecord det = test::run_sheet("det(randmatrix(100, 100, 1e20, 2e20))").lines.back();
  EXPECT_FALSE(det.is_error) << det.error_message.value_or("");
  EXPECT_GT(det.result.size(), 2600u);
  expect_sheets({
      {{"det([1/2, 1/3; 1/5, 1/7])"}, {"1/210"}},
      {{"det([2, 0, 1; 1, 3, 2; 1, 1, 1]) == det([2, 0, 1; 1, 3, 2; 1, 1, 1] / 2) * 8"}, {"true"}},
  });
  // The determinant of the transpose is the same; fractions count exactly.
  for (const char* check : {"det(a) == det(transpose(a))", "det(a / 7) == det(a) / 7^30"}) {
    const std::string sheet = std::string("a = randmatrix(30, 30, -9, 9)\n") + check;
    EXPECT_EQ(test::shown(test::run_sheet(sheet).lines.back()), "true") << check;
  }
  expect_sheets(
      {
          {{"2.5 / 10^100000"}, {"2.5000e-100000"}},
          {{"(½ + 1/3)^99798"}, {"≈ 7.4132e-7903"}},
      },
      decimal_mode());
}

// "1+1+…+1": a long chain is no nesting; it is refused by the length the parser takes.
TEST(RunawayLines, ALongChainNamesItsLength) {
  std::string ones = "1";
  for (int i = 1; i < 20000; ++i) ones += "+1";
  expect_sheets(
      {{{ones}, {"error: Syntax error: Expression is too long (more than 10,000 operations in one chain)"}}});
  expect_sheets({{{ones.substr(0, 2 * 5000 - 1)}, {"5,000"}}});
}

// A line of a megabyte that is one unknown word: the message quotes its first 200 characters.
TEST(RunawayLines, AMessageQuotesAtMostTwoHundredCharacters) {
  const std::string word(1000000, 'x');
  const std::string shown = "error: Undefined variable: '" + std::string(200, 'x') + "\u2026'";
  expect_sheets({{{word}, {shown}}});
  expect_sheets({{{word}, {shown}}}, decimal_mode());
  expect_sheets({{{"é" + std::string(300, 'x')},
                  {"error: Undefined variable: 'é" + std::string(199, 'x') + "\u2026'"}}});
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
