/*
 * Runs small sheets and compares the text shown for every line, so each row pairs typed lines with
 * an equal number of expected texts. An aggregate word takes its operands from the lines above it,
 * which makes line order, blanks, headings and subtotals part of the input. The later tests mix
 * units, fractions, floats and constants to pin which unit and which digits survive.
 */
#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

// A heading and a note both show as "(comment)", but only the heading ends the block: 5 + 7 gives
// 12 below "# Costs", while 10 + 5 gives 15 across "// note".
TEST(Totals, AddTheBlockAboveUpToABlankLineHeadingOrSubtotal) {
  expect_sheets({
      {{"10", "20", "", "5", "7", "total"}, {"10", "20", "(blank)", "5", "7", "12"}},
      {{"10", "# Costs", "5", "7", "sum"}, {"10", "(comment)", "5", "7", "12"}},
      {{"10", "// note", "5", "total"}, {"10", "(comment)", "5", "15"}},
      {{"10", "20", "subtotal", "5", "total"}, {"10", "20", "30", "5", "5"}},
      {{"4", "x = total"}, {"4", "4"}},
      // Inside an expression the word totals too, unless a variable has its name.
      {{"3", "4", "total * 2"}, {"3", "4", "14"}},
  });
}

// The count replaces the block boundary: "total 3" reaches over the blank line for 2 + 3 + 4 = 9.
TEST(Totals, WithACountTakeTheLastValuesAcrossBlocks) {
  expect_sheets({
      {{"1", "2", "", "3", "4", "total 2"}, {"1", "2", "(blank)", "3", "4", "7"}},
      {{"1", "2", "", "3", "4", "total 3"}, {"1", "2", "(blank)", "3", "4", "9"}},
  });
}

// An empty block is an error rather than 0, even for count; the 5 above the blank line is out of
// reach.
TEST(Totals, FailWithoutValues) {
  expect_sheets({
      {{"total"}, {"error: Evaluation error: No numeric values to aggregate"}},
      {{"5", "", "total"}, {"5", "(blank)", "error: Evaluation error: No numeric values to aggregate"}},
      {{"count"}, {"error: Evaluation error: No numeric values to aggregate"}},
      {{"grand total"}, {"error: Evaluation error: No subtotals or values to aggregate for grandtotal"}},
  });
}

// Once subtotals exist only they are added, 30 + 3 = 33, so their operands are not counted twice.
// Without any, the plain values are added, and a second grand total leaves out the first: 30, not
// 60.
TEST(GrandTotals, AddTheSubtotalsOrElseEveryOtherLine) {
  expect_sheets({
      {{"10", "20", "subtotal", "1", "2", "subtotal", "grand total"},
       {"10", "20", "30", "1", "2", "3", "33"}},
      {{"10", "20", "grand total", "grand total"}, {"10", "20", "30", "30"}},
      {{"10", "", "# h", "20", "grand total"}, {"10", "(blank)", "(comment)", "20", "30"}},
  });
}

TEST(Aggregates, AverageExtremesMedianAndCount) {
  expect_sheets({
      {{"1", "2", "3", "4", "median"}, {"1", "2", "3", "4", "2.5"}},
      {{"3", "1", "2", "median"}, {"3", "1", "2", "2"}},
      {{"2", "4", "average"}, {"2", "4", "3"}},
      {{"2", "-4", "9", "min"}, {"2", "-4", "9", "-4"}},
      {{"2", "-4", "9", "max"}, {"2", "-4", "9", "9"}},
      {{"5", "6", "// c", "count"}, {"5", "6", "(comment)", "2"}},
  });
}

// A total meets the nearest line first, so 500 g sets grams, whereas a grand total starts from the
// top and keeps kg. A bare number adopts the unit, and 10% enters as 0.1.
TEST(Aggregates, MixQuantitiesInTheUnitOfTheFirstMet) {
  expect_sheets({
      {{"1 kg", "500 g", "total"}, {"1 kg", "500 g", "1,500 g"}},
      {{"1 kg", "500 g", "grand total"}, {"1 kg", "500 g", "1.5 kg"}},
      {{"5", "3 kg", "total"}, {"5", "3 kg", "8 kg"}},
      {{"10%", "20", "total"}, {"10%", "20", "20.1"}},
      {{"1 kg", "2 m", "total"}, {"1 kg", "2 m", "error: Cannot convert 'kg' (Mass) to 'm' (Length)"}},
  });
}

// Fractions and big integers beside floats add exactly, then meet the floats' balls as one.
TEST(Aggregates, ExactValuesBesideFloatsKeepEveryDigit) {
  // In the first row 1/3 + 2/3 is exactly 1 before 0.1 m joins, hence 1.1 m without the ≈ mark.
  expect_sheets({
      {{"1/3", "2/3", "0.1 m", "sum"}, {"1/3", "2/3", "0.1 m", "1.1 m"}},
      {{"1/3", "2^60 + 1", "sqrt(2)", "sum"},
       {"1/3", "1,152,921,504,606,846,977", "√2", "≈ 1,152,921,504,606,846,978.7475"}},
      {{"1/3", "2/3", "0.5 m", "average"}, {"1/3", "2/3", "0.5 m", "0.5 m"}},
      {{"1/3", "sqrt(2)", "count"}, {"1/3", "√2", "2"}},
      {{"1/3", "0.1 m", "1/7", "median"}, {"1/3", "0.1 m", "1/7", "≈ 0.1429 m"}},
  });
}

// Lines of constant trees enter a total as their balls: their digits far past a double's stay, and
// opposite trees cancel to the exact values beside them, an exact total.
TEST(Aggregates, ConstantTreesKeepTheirDigits) {
  // In the third row π and 1 - π add to exactly 1, so the average is (1 + 1/3) / 3 = 4/9. The
  // median of three is the middle constant, yet it shows as a rounded decimal, not as √2.
  expect_sheets({
      {{"2^60 + 1", "sqrt(2) * 10^20", "-(1/7)", "sum"},
       {"1,152,921,504,606,846,977", "100000000000000000000√2", "-1/7", "≈ 142,574,277,741,916,351,857.026"}},
      {{"sqrt(2)", "-sqrt(2)", "0.1", "sum"}, {"√2", "-√2", "1/10", "1/10"}},
      {{"pi", "1 - pi", "1/3", "average"}, {"π", "-π + 1", "1/3", "4/9"}},
      {{"1/3", "sqrt(2)", "average"}, {"1/3", "√2", "≈ 0.8738"}},
      {{"1/3", "sqrt(2)", "pi", "median"}, {"1/3", "√2", "π", "≈ 1.4142"}},
      {{"sqrt(2)", "pi", "count"}, {"√2", "π", "2"}},
  });
}

}  // namespace
}  // namespace kiv
