#include <gtest/gtest.h>

#include "sheet_support.h"

// A line that cannot be read is told what is wrong with it: the function nobody knows, the
// equation or comparison of an unbound letter, the word before an amount that names nothing, the
// reserved word written as a name, the value still missing at the end.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(MessagesNameTheFault, TheUnknownCallAroundAGluedLetter) {
  expect_sheets({
      {{"limit(sin(3x)/x, x, 0)"}, {"error: Evaluation error: Unknown function 'limit'"}},
      {{"integrate(6x^2, 1, 5)"}, {"error: Evaluation error: Unknown function 'integrate'"}},
  });
}

TEST(MessagesNameTheFault, AnUnboundLetterMakesAnEquationOrAComparison) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"x = 2x - 3"}, {"x = 3"}},
            {{"n = 3n + 4"}, {"n = -2"}},
            // Bound above, the name is assigned as always.
            {{"x = 5", "x = 2x - 3"}, {"5", "7"}},
            {{"2x > 4"},
             {"error: Evaluation error: Cannot compare: 'x' has no value (only an equation with '=' "
              "is solved)"}},
            {{"x = 3", "2x > 4"}, {"3", "true"}},
            {{"price = price * 2"}, {"error: Undefined variable: 'price'"}},
        },
        options);
  }
}

TEST(MessagesNameTheFault, AlgebraReadsEveryLetterAsAVariable) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"diff(3a^2, a)"}, {"6 * a"}},
            {{"solve(2a + 4 = 0, a)"}, {"a = -2"}},
            {{"solve(2y = 8)"}, {"y = 4"}},
            {{"solve(3s - 1 = 5)"}, {"s = 2"}},
            {{"solve(2x = 8)"}, {"x = 4"}},
            // With a bound above, the letter still names the variable of the algebra.
            {{"a = 5", "diff(3a^2, a)"}, {"5", "6 * a"}},
        },
        options);
  }
}

TEST(MessagesNameTheFault, ARemainderBySignedOperand) {
  expect_sheets({
      {{"p = 17", "q = 5", "p % -q", "p % q", "-p % q"}, {"17", "5", "2", "2", "-2"}},
      {{"p = 17", "(p + 3) % -6"}, {"17", "2"}},
      {{"x = 40", "x% - 5"},
       {"40", "error: Evaluation error: Incompatible operand types for binary operation"}},
  });
}

TEST(MessagesNameTheFault, AWordBeforeAnAmountIsTheFaultNotTheAmount) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"rent 1150"}, {"error: Undefined variable: 'rent'"}},
            {{"Rent 1150"}, {"error: Undefined variable: 'Rent'"}},
            {{"rent 1150 + 200"}, {"error: Undefined variable: 'rent'"}},
            {{"rent $1150"}, {"error: Undefined variable: 'rent'"}},
            {{"monthly rent 1150 EUR"}, {"error: Undefined variable: 'monthly'"}},
            {{"X = 2", "x = 3", "rent 1150"}, {"2", "3", "error: Undefined variable: 'rent'"}},
            // A label with a colon binds the amount.
            {{"rent: 1150", "rent * 2"}, {"1,150", "2,300"}},
            // A bound name, a unit or a function before the amount reads; the amount is the fault.
            {{"rent = 1000", "RENT 1150"}, {"1,000", "error: Syntax error: Could not read '1150'"}},
            {{"km 5"}, {"error: Syntax error: Could not read '5'"}},
            {{"sin 30"}, {"error: Syntax error: Could not read '30'"}},
            // A sign the line cannot read stays the fault.
            {{"x ≠ 4"}, {"error: Syntax error: Could not read '≠ 4'"}},
        },
        options);
  }
}

TEST(MessagesNameTheFault, AReservedWordCannotBeAssigned) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"roll = 2d6 + 1d4"}, {"error: Syntax error: 'roll' is a reserved word and cannot be assigned"}},
            {{"Roll = 5"}, {"error: Syntax error: 'Roll' is a reserved word and cannot be assigned"}},
            {{"roll: 2d6"}, {"error: Syntax error: 'roll' is a reserved word and cannot be assigned"}},
            {{"x = plot = 3"}, {"error: Syntax error: 'plot' is a reserved word and cannot be assigned"}},
            {{"line = 3"}, {"error: Syntax error: 'line' is a reserved word and cannot be assigned"}},
            {{"of = 3"}, {"error: Syntax error: 'of' is a reserved word and cannot be assigned"}},
            // The keywords that name a value are bound as always.
            {{"total = 5", "total * 2"}, {"5", "10"}},
        },
        options);
  }
}

TEST(MessagesNameTheFault, TheValueMissingAtTheEnd) {
  expect_sheets({
      {{"("}, {"error: Syntax error: Expected a value after '('"}},
      {{"1 +"}, {"error: Syntax error: Expected a value after '+'"}},
      {{"(2 *"}, {"error: Syntax error: Expected a value after '*'"}},
      {{"-"}, {"error: Syntax error: Expected a value after '-'"}},
  });
}

TEST(MessagesNameTheFault, AConversionTargetKeepsItsPower) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"981 cm/s^2 in m/s^2"}, {"9.81 m/s²"}},
            {{"981 cm/s² in m/s²"}, {"9.81 m/s²"}},
            {{"5 m2 in cm^2"}, {"50,000 cm²"}},
            {{"x = 3", "981 cm/s^2 in m/s^2"}, {"3", "9.81 m/s²"}},
        },
        options);
  }
}

}  // namespace
}  // namespace kiv
