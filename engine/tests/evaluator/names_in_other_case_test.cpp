#include <gtest/gtest.h>

#include "sheet_support.h"

// Names ignore letter case, except where two spellings are both bound: a binding of the exact
// spelling wins, and the case-blind match serves only a spelling that has none.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(NamesInOtherCase, EachBoundSpellingKeepsItsValue) {
  expect_sheets({
      {{"M = 58.44", "m = 2.922", "m / M", "M", "m"}, {"1461/25", "1461/500", "1/20", "1461/25", "1461/500"}},
      {{"T = 300", "t = 2", "T * t", "t = 3", "T * t"}, {"300", "2", "600", "3", "900"}},
  });
  expect_sheets({{{"M = 58.44", "m = 2.922", "m / M"}, {"58.44", "2.922", "0.05"}}}, test::decimal_mode());
}

TEST(NamesInOtherCase, ASpellingWithoutBindingReadsTheName) {
  expect_sheets({
      {{"Price = 5", "price * 2", "PRICE + 1"}, {"5", "10", "6"}},
      {{"Total = 3", "total"}, {"3", "3"}},
      // The binding made last serves the spellings that have none.
      {{"A1 = 1", "a1 = 2", "A1", "a1"}, {"1", "2", "1", "2"}},
      {{"rate = 2", "Rate = 3", "RATE"}, {"2", "3", "3"}},
  });
}

// A parameter is bound under its own spelling: a sheet variable of another spelling stays visible
// in the body, and a spelling with no binding of its own reads the parameter.
TEST(NamesInOtherCase, ParametersKeepTheirSpelling) {
  expect_sheets({
      {{"M = 58.44", "moles(m) = m / M", "moles(2.922)", "M"}, {"1461/25", "fn moles(m)", "1/20", "1461/25"}},
      {{"N = 1", "n = 2", "h(n) = n + N", "h(5)", "N + n"}, {"1", "2", "fn h(n)", "6", "3"}},
      {{"f(x) = X + 1", "f(2)"}, {"fn f(x)", "3"}},
      {{"x = 10", "g(X) = X * 2", "g(3)", "x"}, {"10", "fn g(X)", "6", "10"}},
  });
}

}  // namespace
}  // namespace kiv
