/*
 * Checks what the aggregate functions show for arguments, streams and matrices, error texts
 * included. Most tests are tables that pair a sheet's source with the text expected for its last
 * line, and expect_lines() runs them. Where a test needs ready-made values, such as an empty
 * stream or one of mixed elements, it binds them to names in a Sheet first and then asks that same
 * Sheet for the text of each line.
 */
#include <gtest/gtest.h>

#include "both_modes.h"
#include "kiv/engine/model/stream.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// Builds a stream of arbitrary values, which may mix numbers, texts and quantities.
// Stream::Numeric, used elsewhere in this file, holds plain numbers with at most one unit for all
// of them.
Value values_stream(std::vector<Value> items) {
  return make_stream_value(Stream::Values{std::move(items)});
}

Value metres(double amount) {
  return Value::Quantity{"m", amount};
}

TEST(Sums, OfArgumentsWithTheQuantityRule) {
  // Quantities add up in the unit of the first one, so 2 m and 50 cm give 2.5 m, and 50% counts as
  // 0.5. Exact numbers stay exact: 1/2 + 10^20 is shown as a fraction. Arguments are checked from
  // the left, so the text is reported before the unknown name after it. The row with 1e308 adds
  // about 1.6487e308 and 1e308, a total beyond the largest double, and must not turn into
  // infinity.
  const LineCase cases[] = {
      {"sum(1, 2, 3)", "6"},
      {"sum(2 m, 50 cm)", "2.5 m"},
      {"sum(2 m, 3)", "Evaluation error: Cannot sum unitless numbers and quantities together"},
      {"sum(3, 2 m)", "Evaluation error: Cannot sum unitless numbers and quantities together"},
      {"total(50%, 1)", "1.5"},
      {"sum(1/2, 10^20)", "200000000000000000001/2"},
      {"sum(\"a\")", "Evaluation error: sum expects numeric arguments"},
      {"sum(1, \"a\", nosuchname)", "Evaluation error: sum expects numeric arguments"},
      {"sum(2 m, 3 kg)", "Cannot convert 'kg' (Mass) to 'm' (Length)"},
      {"total()", "Evaluation error: sum expects at least 1 argument"},
      {"sum(1e308 * exp(0.5), 1e308)", "≈ 2.6487e308"},
      {"sum(1..5)", "15"},
  };
  expect_lines(cases);
}

TEST(Averages, OfArgumentsDivideByTheirCount) {
  // A single stream is averaged over its elements and not counted as one argument: 1..4 gives 10 /
  // 4 = 2.5.
  const LineCase cases[] = {
      {"avg(1, 2)", "1.5"},
      {"average(2 m, 4 m)", "3 m"},
      {"avg(5)", "5"},
      {"avg(1, 2 m)", "Evaluation error: Cannot average unitless numbers and quantities together"},
      {"avg(today)", "Evaluation error: avg expects numeric arguments"},
      {"average()", "Evaluation error: avg expects at least 1 argument"},
      {"x = 1..4\navg(x)", "2.5"},
  };
  expect_lines(cases);
}

TEST(StreamFolds, SkipWhatIsNotNumericAndNeverMix) {
  test_support::Sheet sheet;
  sheet.bind("empty", make_stream_value(Stream::Numeric{}));
  sheet.bind("mixed", values_stream({Value::number(2), Value::text("a"), Value::number(4)}));
  // Once 2 m sets the unit, the plain 5 leaves both the total and the count: the sum is 2 + 3 = 5
  // m and the mean 5 / 2 = 2.5 m, not 5 / 3.
  sheet.bind("late_unit", values_stream({Value::number(5), metres(2), metres(3)}));
  sheet.bind("lengths", make_stream_value(Stream::Numeric{{1, 2, 3}, "m"}));
  // An empty stream gives 0 for sum and avg and an infinity for min and max. An empty matrix
  // differs: MatrixFolds expects an error from min and max there.
  const LineCase cases[] = {
      {"sum(empty)", "0"},
      {"avg(empty)", "0"},
      {"min(empty)", "Infinity"},
      {"max(empty)", "-Infinity"},
      {"sum(mixed)", "6"},
      // The mean is over the elements that were folded: the text does not count.
      {"avg(mixed)", "3"},
      // The first quantity fixes the unit and drops what was folded before it.
      {"sum(late_unit)", "5 m"},
      {"avg(late_unit)", "2.5 m"},
      {"min(late_unit)", "2 m"},
      {"max(late_unit)", "3 m"},
      {"sum(lengths)", "6 m"},
      {"max(lengths)", "3 m"},
  };
  for (const LineCase& row : cases) EXPECT_EQ(sheet.text(row.sheet), row.shown) << row.sheet;
}

TEST(Medians, OfArgumentsOrOfOneStream) {
  // An even count takes the mean of the two middle values, so 1, 2, 3, 4 gives 2.5. Quantities are
  // compared after conversion: 3 m, 1 m and 2 m give 2 m.
  const LineCase cases[] = {
      {"median(3, 1, 2)", "2"},
      {"median(4, 1, 3, 2)", "2.5"},
      {"median(3 m, 100 cm, 2 m)", "2 m"},
      {"median(1..5)", "3"},
      {"median(1, 2 m)", "Evaluation error: Cannot compute median of mixed unitless numbers and quantities"},
      {"median(1, \"a\")", "Evaluation error: median expects numeric arguments"},
      {"median()", "Evaluation error: median expects at least 1 argument"},
  };
  expect_lines(cases);
}

TEST(Extremes, ComparePlainAndExactNumbersAndQuantities) {
  // The winner is shown in the unit of the first argument, so 500 m against 1 km becomes 0.5 km.
  // An exact winner stays exact only among exact arguments: 1/3 turns into ≈ 0.3333 once an
  // inexact number takes part. A lone argument comes back as it is, even a text. The power of -pi
  // is not a real number and is refused, and so is a percentage, although total() accepts one.
  const LineCase cases[] = {
      {"min(3, 1, 2)", "1"},
      {"max(3, 1, 2)", "3"},
      {"max(1 km, 500 m)", "1 km"},
      {"min(1 km, 500 m)", "0.5 km"},
      {"min(0 - 10^20, 5)", "-100,000,000,000,000,000,000"},
      {"max(1/3, 0.25)", "1/3"},
      {"max(1/3, 0.25 * exp(0))", "≈ 0.3333"},
      {"min(5)", "5"},
      {"min(\"abc\")", "abc"},
      {"max(1..5)", "5"},
      {"max(1, pi)", "≈ 3.1416"},
      {"min(pi, e, 3)", "≈ 2.7183"},
      {"max(sqrt(2), 1.4)", "≈ 1.4142"},
      {"max(1, (-pi)^0.5)", "Evaluation error: max expects numeric arguments"},
      {"min(1, 50%)", "Evaluation error: min expects numeric arguments"},
      {"max(true, 1)", "Evaluation error: max expects numeric arguments"},
      {"min(1, 2 m)", "Evaluation error: Cannot compare unitless numbers and quantities together"},
      {"max(2 m, 1)", "Evaluation error: Cannot compare unitless numbers and quantities together"},
      {"min()", "Evaluation error: min expects at least 1 argument"},
  };
  expect_lines(cases);
}

TEST(Counts, CountArgumentsAsWrittenOrOneValuesElements) {
  test_support::Sheet sheet;
  sheet.bind("grid", Value::Matrix{{1, 2, 3, 4, 5, 6}, 2, 3});
  EXPECT_EQ(sheet.text("len(grid)"), "6");
  // Several arguments are counted without being evaluated, so an unknown name and 1/0 do no harm.
  // A single argument is evaluated to count its elements, which is why the unknown name alone
  // fails. A text counts as one element, whatever its length.
  const LineCase cases[] = {
      {"count(1, 2, 3)", "3"}, {"count(1, nosuchname, 1/0)", "3"},
      {"count()", "0"},        {"len(\"abc\")", "1"},
      {"length(1..5)", "5"},   {"count(nosuchname)", "Undefined variable: 'nosuchname'"},
  };
  expect_lines(cases);
}

TEST(Ends, PickTheFirstOrLastElement) {
  test_support::Sheet sheet;
  sheet.bind("empty", make_stream_value(Stream::Numeric{}));
  sheet.bind("grid", Value::Matrix{{1, 2, 3, 4, 5, 6}, 2, 3});
  sheet.bind("no_cells", Value::Matrix{});
  // An empty stream or matrix has no end to pick and shows as empty text, not as an error. A value
  // that is no collection is its own first and last element.
  const LineCase cases[] = {
      {"first(empty)", ""},
      {"last(no_cells)", ""},
      {"first(grid)", "1"},
      {"last(grid)", "6"},
      {"first(7)", "7"},
      {"last(\"abc\")", "abc"},
      {"first()", "Evaluation error: first() expects 1 argument (stream or matrix)"},
      {"last(1, 2)", "Evaluation error: last() expects 1 argument (stream or matrix)"},
  };
  for (const LineCase& row : cases) EXPECT_EQ(sheet.text(row.sheet), row.shown) << row.sheet;
  EXPECT_EQ(test_support::last_line_text("last(1..5)"), "5");
}

TEST(Deltas, AreTheNetChangeOfAStream) {
  test_support::Sheet sheet;
  sheet.bind("single", make_stream_value(Stream::Numeric{{4}, std::nullopt}));
  sheet.bind("walk", make_stream_value(Stream::Numeric{{10, 15, 12}, std::nullopt}));
  sheet.bind("lengths", make_stream_value(Stream::Numeric{{1, 2, 4}, "m"}));
  // The result is the last element minus the first: 12 - 10 = 2 for walk, where the 15 in between
  // plays no part, and 4 - 1 = 3 m for lengths. A single element is both ends, hence 0.
  const LineCase cases[] = {
      {"delta(single)", "0"},
      {"delta(walk)", "2"},
      {"delta(lengths)", "3 m"},
      {"delta(5)", "Evaluation error: delta() expects a stream argument"},
      {"delta(walk, walk)", "Evaluation error: delta() expects 1 argument (stream)"},
  };
  for (const LineCase& row : cases) EXPECT_EQ(sheet.text(row.sheet), row.shown) << row.sheet;
}

TEST(MatrixFolds, OverEveryElement) {
  // A matrix is folded only when it is the sole argument; next to another argument min refuses it
  // as not numeric.
  const LineCase cases[] = {
      {"sum([1, 2; 3, 4])", "10"},
      {"total([1.5, 2.5])", "4"},
      {"avg([1, 2; 3, 4])", "2.5"},
      {"average([])", "0"},
      {"sum([])", "0"},
      {"min([3, -1; 2, 5])", "-1"},
      {"max([3, -1; 2, 5])", "5"},
      {"min([])", "Evaluation error: Cannot find min of empty matrix"},
      {"max([])", "Evaluation error: Cannot find max of empty matrix"},
      {"sum([1e308 * exp(0.5), 1e308])", "≈ 2.6487e308"},
      {"min([3, 1], 2)", "Evaluation error: min expects numeric arguments"},
  };
  expect_lines(cases);
}

// A list bound to a name folds the same under every aggregate, median too.
TEST(MatrixFolds, MedianOfAListAsOfItsNumbers) {
  // The eight scores sort to 67, 73, 78, 81, 85, 88, 92, 95, so the median is (81 + 85) / 2 = 83,
  // while their mean is 659 / 8 = 82.375. The large pair has its mean at 2^53 + 2, which must be
  // shown in full and not as an approximation.
  const test_support::BothModesCase cases[] = {
      {"scores = [78, 85, 92, 67, 88, 95, 73, 81]\nmedian(scores)", "83"},
      {"Scores = [78, 85, 92, 67, 88, 95, 73, 81]\nmedian(Scores)", "83"},
      {"scores = [78, 85, 92, 67, 88, 95, 73, 81]\navg(scores)", "82.375"},
      {"median([1, 2; 3, 4])", "2.5"},
      {"median([1, 2, 3, 5])", "2.5"},
      {"median([1, 2, 2, 2])", "2"},
      {"median([1, 2, 4])", "2"},
      {"median([1.5, 0.25, 7])", "1.5"},
      {"median([2^53 + 1, 2^53 + 3])", "9,007,199,254,740,994"},
      {"median([])", "0"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

// Evaluating the single argument a second time would spend one more step.
TEST(SingleArguments, AreEvaluatedOnce) {
  test_support::Sheet sheet;
  sheet.bind("x", Value::number(4));
  // The cost of a line is the drop in steps_left across it. abs(x) sets the measure for a call
  // that evaluates its argument once, and x is a plain number, so there are no elements to fold.
  const uint32_t before_plain = sheet.context().steps_left;
  EXPECT_EQ(sheet.text("abs(x)"), "4");
  const uint32_t plain_cost = before_plain - sheet.context().steps_left;
  for (const char* line : {"sum(x)", "avg(x)"}) {
    const uint32_t before = sheet.context().steps_left;
    EXPECT_EQ(sheet.text(line), "4") << line;
    EXPECT_EQ(before - sheet.context().steps_left, plain_cost) << line;
  }
}

}  // namespace
}  // namespace kiv
