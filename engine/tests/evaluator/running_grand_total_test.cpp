#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

// Grand totals down a sheet add what is above each of them, however many there are and whatever
// came between them.
TEST(RunningGrandTotals, EachAddsEverythingAboveIt) {
  expect_sheets({
      {{"1", "2", "grand total", "3", "grand total"}, {"1", "2", "3", "3", "6"}},
      // The first subtotal switches every grand total below it to the subtotals.
      {{"5", "subtotal", "7", "grand total", "2", "subtotal", "grand total"},
       {"5", "5", "7", "5", "2", "14", "19"}},
      {{"4", "1/0", "# h", "", "6", "grand total"},
       {"4", "error: Cannot divide by zero", "(comment)", "(blank)", "6", "10"}},
      // A total inside a larger expression is a line like any other.
      {{"3", "grand total * 2", "grand total"}, {"3", "6", "9"}},
      {{"x = 4", "grand total", "y = grand total + 1", "grand total"}, {"4", "4", "5", "9"}},
  });
}

TEST(RunningGrandTotals, AQuantityAnywhereAboveFixesTheUnit) {
  expect_sheets({
      {{"2", "grand total", "1 kg", "grand total"}, {"2", "2", "1 kg", "3 kg"}},
      {{"500 g", "grand total", "1 kg", "grand total"}, {"500 g", "500 g", "1 kg", "1,500 g"}},
  });
}

TEST(RunningGrandTotals, ASumPastADoublesRangeKeepsItsSizeBelowIt) {
  const DocumentEvaluation sheet = test::run_sheet(
      "1e308 * exp(0.5)\n1e308 * exp(0.5)\ngrand total\n1\ngrand total\n-1e308 * exp(0.5)\ngrand total");
  const std::vector<std::string> shown = test::shown_lines(sheet);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[2], "≈ 3.2974e308");
  EXPECT_EQ(shown[4], "≈ 3.2974e308");
  EXPECT_EQ(shown[6], "≈ 1.6487e308");
}

}  // namespace
}  // namespace kiv
