// A line is read as it was written: a call nobody answers is named as such, and a function body
// keeps the recurrence written in it.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(ReadAsWritten, ACallNobodyAnswersIsNamed) {
  expect_sheets({
      {{"integrate(6x^2, 1, 5)"}, {"error: Evaluation error: Unknown function 'integrate'"}},
      {{"taylor(e^(2x), x, 0, 3)"}, {"error: Evaluation error: Unknown function 'taylor'"}},
      {{"outer(2, inner(3q))"}, {"error: Evaluation error: Unknown function 'inner'"}},
      // A call that is answered still names the word it cannot read.
      {{"sqrt(6q)"}, {"error: Unknown unit: 'q'"}},
      {{"f(t) = t + 1", "f(6q)"}, {"fn f(t)", "error: Unknown unit: 'q'"}},
      {{"3q"}, {"error: Unknown unit: 'q'"}},
      {{"derivative(3x^2, x)"}, {"6 * x"}},
  });
}

TEST(ReadAsWritten, AFunctionBodyKeepsItsRecurrence) {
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
