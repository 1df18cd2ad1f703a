#include <gtest/gtest.h>

#include "sheet_support.h"

// A line that fails while it assigns a name leaves the name unbound: the lines below name that
// line instead of going on with an older value or reading the name as a keyword.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(FailedAssignment, ALaterUseNamesTheFailedLine) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"rent = 1200", "food = 300", "subtotal = 500 EUR +", "5% of subtotal"},
             {"1,200", "300", "error: Syntax error: Expected a value after '+'",
              "error: Evaluation error: 'subtotal' has no value: its assignment on line 3 failed"}},
            {{"x = 5", "x = 5 +", "x * 2"},
             {"5", "error: Syntax error: Expected a value after '+'",
              "error: Evaluation error: 'x' has no value: its assignment on line 2 failed"}},
            {{"a = 1 / 0", "b = 2", "a + b"},
             {"error: Cannot divide by zero", "2",
              "error: Evaluation error: 'a' has no value: its assignment on line 1 failed"}},
            {{"total = 4 apples 5", "total"},
             {"error: Syntax error: Could not read '5'",
              "error: Evaluation error: 'total' has no value: its assignment on line 1 failed"}},
            // The nearest failed line is named, in the spelling it wrote, whatever case reads it.
            {{"Rate = 2 +", "rate = 3", "RATE = 4 /", "rate * 2"},
             {"error: Syntax error: Expected a value after '+'", "3",
              "error: Syntax error: Expected a value after '/'",
              "error: Evaluation error: 'RATE' has no value: its assignment on line 3 failed"}},
            {{"1", "sum = 2 +", "3", "Sum", "total"},
             {"1", "error: Syntax error: Expected a value after '+'", "3",
              "error: Evaluation error: 'sum' has no value: its assignment on line 2 failed",
              "error: Evaluation error: 'sum' has no value: its assignment on line 2 failed"}},
            // A later assignment that works binds the name again.
            {{"x = 5 +", "x = 7", "x * 2"}, {"error: Syntax error: Expected a value after '+'", "7", "14"}},
        },
        options);
  }
}

TEST(FailedAssignment, OtherFailedLinesChangeNothing) {
  expect_sheets({
      {{"x = 5", "x + ", "x * 2"}, {"5", "error: Syntax error: Expected a value after '+'", "10"}},
      {{"1", "2", "3 +", "total"}, {"1", "2", "error: Syntax error: Expected a value after '+'", "3"}},
      {{"y = 1 +", "z = 2", "z + 1"}, {"error: Syntax error: Expected a value after '+'", "2", "3"}},
  });
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A word that would not have read the name's binding does not read its failure either: a unit
// letter or a constant in its own spelling stays what it is.
TEST(FailedAssignment, OnlyAWordThatReadsTheNameNamesTheFailure) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    test::expect_sheets(
        {
            {{"M = 1/0", "x = 3", "x * m", "x * M"},
             {"error: Cannot divide by zero", "3", "error: Undefined variable: 'm'",
              "error: Evaluation error: 'M' has no value: its assignment on line 1 failed"}},
            {{"I = 1/0", "2 * i"}, {"error: Cannot divide by zero", "2i"}},
        },
        options);
  }
}

}  // namespace
}  // namespace kiv
