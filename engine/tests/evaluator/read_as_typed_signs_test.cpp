// A line is read as it was written: signs and separators outside the grammar are read as the signs
// they stand for or make the line an error that quotes them, never dropped; vulgar fractions are
// their exact numbers; an ISO date-time is a date-time; a line with one "=" and one unknown glued
// to a number is an equation in that unknown; a call nobody answers is named as such; and a
// function body keeps the recurrence written in it.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(ReadAsTyped, SignsOutsideTheGrammarAreNeverDropped) {
  expect_sheets({
      {{"¬1"}, {"error: Syntax error: Unexpected token in expression: '¬'"}},
      {{"5 ≠ 4"}, {"error: Syntax error: Could not read '≠ 4'"}},
      {{"5 ± 1"}, {"error: Syntax error: Could not read '± 1'"}},
      {{"2⁵"}, {"error: Syntax error: Could not read '⁵'"}},
      {{"x⁵"}, {"error: Syntax error: Could not read '⁵'"}},
      {{"⁵"}, {"error: Syntax error: Unexpected token in expression: '⁵'"}},
      {{"①"}, {"error: Syntax error: Unexpected token in expression: '①'"}},
      {{"① + 1"}, {"error: Syntax error: Unexpected token in expression: '①'"}},
  });
}

TEST(ReadAsTyped, SeparatorsTheLineCannotJoinAreErrors) {
  expect_sheets({
      {{"1.234,567"}, {"error: Syntax error: Could not read ',567'"}},
      {{"1.01+2,02"}, {"error: Syntax error: Could not read ',02'"}},
      {{"- 0 . 0 01"}, {"error: Syntax error: Could not read '. 0 01'"}},
      {{"1,23"}, {"error: Syntax error: Could not read ',23'"}},
      {{"5 apples, 3 pears"}, {"error: Syntax error: Could not read ', 3 pears'"}},
      // Grouping commas, decimal points and argument commas read as before.
      {{"1,234,567.89"}, {"123456789/100"}},
      {{"max(1.5,2)"}, {"2"}},
  });
}

TEST(ReadAsTyped, TypedSignsReadAsTheirOperators) {
  expect_sheets({
      {{"１０＋４"}, {"14"}},
      {{"（１０＋４）＊２"}, {"28"}},
      {{"１０／４"}, {"5/2"}},
      {{"10 – 4"}, {"6"}},
      {{"10 ∗ 4"}, {"40"}},
      {{"10 ∕ 4"}, {"5/2"}},
      {{"5 × 6"}, {"30"}},
  });
}

TEST(ReadAsTyped, VulgarFractionsAreExact) {
  expect_sheets({
      {{"1½ + 1"}, {"5/2"}},
      {{"½ + 1"}, {"3/2"}},
      {{"2 ½ cups"}, {"2.5 cups"}},
      {{"⅓ * 3"}, {"1"}},
      {{"1¾"}, {"7/4"}},
      {{"-1½"}, {"-3/2"}},
      {{"3 ⅛ in"}, {"3.125 in"}},
  });
}

TEST(ReadAsTyped, AnIsoDateTimeIsADateTime) {
  expect_sheets({
      {{"2024-03-15T10:00"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15T10:00:30Z"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15T10:00+02:00"}, {"Mar 15, 2024, 10:00 AM UTC+02:00"}},
      {{"2024-03-15T10:00-0500 in utc"}, {"Mar 15, 2024, 03:00 PM utc"}},
      {{"2024-03-15T10:00 + 1 h"}, {"Mar 15, 2024, 11:00 AM"}},
      {{"2024-03-15T25:00"}, {"error: Syntax error: Could not read '25:00'"}},
  });
}

TEST(ReadAsTyped, AnEquationInAnyLetter) {
  expect_sheets({
      {{"2z = 8"}, {"z = 4"}},
      {{"2n + 1 = 9"}, {"n = 4"}},
      {{"3y = 9"}, {"y = 3"}},
      {{"2Z = 8"}, {"Z = 4"}},
      {{"2s = 4"}, {"s = 2"}},
      {{"3t^2 = 12"}, {"t = -2, t = 2"}},
      {{"x = 2", "2n = 8"}, {"2", "n = 4"}},
      // The letter a glued to a number is the unknown, not the article.
      {{"2a = 6"}, {"a = 3"}},
      {{"3a + 1 = 10"}, {"a = 3"}},
      {{"2A = 6"}, {"A = 3"}},
      // A name bound above is compared, not solved for.
      {{"z = 3", "2z = 6", "2z = 7"}, {"3", "true", "false"}},
      {{"a = 5", "2a = 10", "2a = 6"}, {"5", "true", "false"}},
      // Without an '=', a letter glued to a number is maths as any other; apart, the article.
      {{"2a"}, {"error: Unknown unit: 'a'"}},
      {{"2 a day"}, {"2"}},
      {{"a d20 = 0"}, {"false"}},
      // Equations in x and comparisons of amounts read as before.
      {{"2x = 4"}, {"x = 2"}},
      {{"2x + 1 = 5"}, {"x = 2"}},
      {{"2pi = 6"}, {"false"}},
      // A unit word written twice, or beside another unit, is an amount, not the unknown.
      {{"2h = 2h"}, {"true"}},
      {{"1 = 1"}, {"true"}},
      // Two unknowns are no equation in one of them.
      {{"2z + 3w = 8"}, {"error: Unknown unit: 'z'"}},
  });
}

TEST(ReadAsTyped, ACallNobodyAnswersIsNamed) {
  expect_sheets({
      {{"integrate(6x^2, 1, 5)"}, {"error: Evaluation error: Unknown function 'integrate'"}},
      {{"taylor(e^(2x), x, 0, 3)"}, {"error: Evaluation error: Unknown function 'taylor'"}},
      {{"outer(2, inner(3q))"}, {"error: Evaluation error: Unknown function 'inner'"}},
      // A call that is answered still names the word it cannot read.
      {{"sqrt(6q)"}, {"error: Unknown unit: 'q'"}},
      {{"f(t) = t + 1", "f(6q)"}, {"fn f(t)", "error: Unknown unit: 'q'"}},
      {{"3q * 2"}, {"error: Unknown unit: 'q'"}},
      {{"derivative(3x^2, x)"}, {"6 * x"}},
  });
}

TEST(ReadAsTyped, AFunctionBodyKeepsItsRecurrence) {
  expect_sheets({
      {{"s(n) = 1 then prior * 2 over n", "s(3)", "1 then prior * 2 over 3"},
       {"fn s(n)", "[2 -> 8 (3)]", "[2 -> 8 (3)]"}},
      {{"g(k) = 1 then prior + 1 until prior > k", "g(3)"}, {"fn g(k)", "[2 -> 4 (3)]"}},
      // Bodies without a recurrence read as before.
      {{"f(n) = 2 when n > 3 otherwise 7", "f(5)", "f(1)"}, {"fn f(n)", "2", "7"}},
      {{"h(x) = x^2", "h(3)"}, {"fn h(x)", "9"}},
  });
}

}  // namespace
}  // namespace kiv
