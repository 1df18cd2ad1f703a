#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(PiecewiseFunctionBodies, TheConditionAfterTheValueIsPartOfTheBody) {
  expect_sheets({
      {{"f(n) = 2 when n > 3 otherwise 7", "f(1)", "f(5)"}, {"fn f(n)", "7", "2"}},
      {{"sign(x) = 1 when x > 0 otherwise -1 when x < 0 otherwise 0", "sign(-4)", "sign(0)", "sign(9)"},
       {"fn sign(x)", "-1", "0", "1"}},
      {{"g(x) = x > 0 ? x : -x", "g(-3)", "g(3)"}, {"fn g(x)", "3", "3"}},
      {{"h(x) = x * 2 when x = 3 otherwise 0", "h(3)", "h(4)"}, {"fn h(x)", "6", "0"}},
      // Without "otherwise" a failed condition gives nothing.
      {{"p(x) = x when x > 0", "p(2)", "p(-2)"}, {"fn p(x)", "2", "(blank)"}},
      // The condition is read at each call, with that call's arguments and the sheet's variables.
      {{"limit = 10", "cap(x) = limit when x > limit otherwise x", "cap(4)", "cap(40)"},
       {"10", "fn cap(x)", "4", "10"}},
  });
}

TEST(PiecewiseFunctionBodies, NearbyFormsKeepTheirMeaning) {
  expect_sheets({
      {{"f(x) = (x when x > 0 otherwise 0)", "f(-1)"}, {"fn f(x)", "0"}},
      {{"f(x) = x * 2", "f(3) when true otherwise 0"}, {"fn f(x)", "6"}},
      {{"y = 2 when 1 > 0 otherwise 3", "y"}, {"2", "2"}},
      {{"f(x) = x^2", "f(3)"}, {"fn f(x)", "9"}},
  });
}

}  // namespace
}  // namespace kiv
