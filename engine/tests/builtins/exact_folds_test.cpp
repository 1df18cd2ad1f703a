#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// Where every value folded is exact, sums, means, medians and extremes keep every digit.
TEST(ExactFolds, OfExactArgumentsKeepEveryDigit) {
  const LineCase cases[] = {
      {"sum(10^20, 1)", "100,000,000,000,000,000,001"},
      {"avg(10^20, 10^20 + 2)", "100,000,000,000,000,000,001"},
      {"max(10^20 + 1, 10^20)", "100,000,000,000,000,000,001"},
      {"min(10^20 + 1, 10^20)", "100,000,000,000,000,000,000"},
      {"median(10^20, 10^20 + 2, 10^20 + 1)", "100,000,000,000,000,000,001"},
      {"sum(1/2, 1/3)", "5/6"},
      {"sum(0.1, 0.2)", "3/10"},
      {"avg(1, 2, 4)", "7/3"},
      {"sum(10^400, 0 - 10^400)", "0"},
      {"min(10^20 + 1, 10^20, 1/2)", "1/2"},
      // A mean that a double holds exactly shows as that number.
      {"avg(1, 2)", "1.5"},
      {"median(4, 1, 3, 2)", "2.5"},
  };
  expect_lines(cases);
}

TEST(ExactFolds, FloatsStayFloats) {
  const LineCase cases[] = {
      {"sum(1e20 * exp(0.5), 1)", "≈ 164,872,127,070,012,814,685.8651"},
      {"max(1/3, 0.25 * exp(0))", "≈ 0.3333"},
      {"avg(exp(0), 2)", "1.5"},
      {"sum(1e308 * exp(0.5), 1e308)", "≈ 2.6487e308"},
      {"total(50%, 1)", "1.5"},
      {"acos(0.5 * exp(0))", "60"},
  };
  expect_lines(cases);
}

// A stream is folded element by element: the size limit of exact results holds for what the fold
// keeps, not for the elements together.
TEST(ExactFolds, OverAStreamFoldElementByElement) {
  const LineCase cases[] = {
      {"sum((1 .. 100000)^3)", "25,000,500,002,500,000,000"},
      {"sum((1 .. 100000)^5)", "166,671,666,708,333,333,332,500,000,000"},
      {"avg((1 .. 4)^2)", "7.5"},
      {"max((1 .. 100000)^60) == 10^300", "true"},
      {"median((1 .. 9)^2)", "25"},
      {"max((1 .. 3)^50)", "717,897,987,691,852,588,770,249"},
      {"sum(-100000 .. -1)", "-5,000,050,000"},
      {"avg(-100000 .. -1)", "-50,000.5"},
      {"avg(4 .. 1)", "2.5"},
      {"sum(2^52 .. (2^52 + 3))", "18,014,398,509,481,990"},
  };
  expect_lines(cases);
}

// The median of one stream is the median of its elements, as for the same numbers written out.
TEST(ExactFolds, MedianOfOneStreamIsItsElementsMedian) {
  const LineCase cases[] = {
      {"median(1 .. 10)", "5.5"},
      {"median(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", "5.5"},
      {"median(1 .. 5)", "3"},
      {"median((1 .. 4) * 1 m)", "2.5 m"},
      {"x = 10 m\nmedian(x, 3 m, 5 m)", "5 m"},
  };
  expect_lines(cases);
}

// Totals over lines follow the same rule, and a percentage is no part of a total of amounts that
// carry a unit or currency.
TEST(ExactFolds, TotalsOfLines) {
  const LineCase cases[] = {
      {"10^20\n1\ntotal", "100,000,000,000,000,000,001"},
      {"10^20\n1\ngrand total", "100,000,000,000,000,000,001"},
      {"10^20\n10^20 + 2\naverage", "100,000,000,000,000,000,001"},
      {"10^20 + 1\n10^20\nmax", "100,000,000,000,000,000,001"},
      {"1/2\n1/3\nsum", "5/6"},
      {"1\n2\naverage", "1.5"},
      {"1e20\n1\ntotal", "100,000,000,000,000,000,001"},
      {"salary = 3200 USD\nrent = 1150 USD\nrent as % of salary\nfood = 400 USD\ntotal", "4,750 USD"},
      {"salary = 3200 USD\nrent = 1150 USD\nrent as % of salary\nfood = 400 USD\ngrand total", "4,750 USD"},
      {"5 m\n10 %\n2 m\ntotal", "7 m"},
      // Among bare numbers a percentage counts by its numeric view.
      {"10 %\n20\ntotal", "20.1"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
