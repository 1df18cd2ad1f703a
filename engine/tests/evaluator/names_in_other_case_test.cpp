#include <gtest/gtest.h>

#include "sheet_support.h"

// Names ignore letter case, except where two spellings are both bound: a binding of the exact
// spelling wins, and the case-blind match serves only a spelling that has none. A constant or a
// unit written in its own spelling is never another spelling of a bound name.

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

// A sheet with what each line shows in exact mode and in Decimal mode.
struct TwoModeRow {
  std::vector<std::string> lines;
  std::vector<std::string> exact;
  std::vector<std::string> decimal;
};

void expect_in_two_modes(std::initializer_list<TwoModeRow> rows) {
  for (const TwoModeRow& row : rows) {
    expect_sheets({{row.lines, row.exact}});
    expect_sheets({{row.lines, row.decimal}}, test::decimal_mode());
  }
}

// i, e, pi, tau and j in their own spelling stay the constants whatever is bound in another case;
// a binding of the very spelling still wins.
TEST(NamesInOtherCase, ConstantsKeepTheirSpelling) {
  expect_in_two_modes({
      {{"V = 230", "Z = 50 + 10i", "I = V / Z", "e^(i * pi)", "(1 + i)^8", "I * 2"},
       {"230", "50 + 10i", "(115 - 23i)/26", "-1", "16", "115/13 - 23i/13"},
       {"230", "50 + 10i", "≈ 4.4231 - 0.8846i", "-1", "16", "≈ 8.8462 - 1.7692i"}},
      {{"E = 5", "e^1", "E + 1"}, {"5", "e", "6"}, {"5", "≈ 2.7183", "6"}},
      {{"PI = 4", "pi * 2", "PI * 2"}, {"4", "2π", "8"}, {"4", "≈ 6.2832", "8"}},
      {{"TAU = 1", "tau"}, {"1", "2π"}, {"1", "≈ 6.2832"}},
      {{"J = 2", "j^2"}, {"2", "-1"}, {"2", "-1"}},
      {{"e = 5", "e^1"}, {"5", "5"}, {"5", "5"}},
  });
}

// Glued to a number, i and j are the imaginary unit whatever is bound, as "5m" stays metres with m
// bound. Written apart, or standing alone, they read a binding of their own spelling or a
// parameter; and they are never an equation's unknown.
TEST(NamesInOtherCase, TheImaginaryUnitAfterANumberFollowsTheWordRule) {
  expect_in_two_modes({
      {{"i = 2", "3i", "3 i", "x = 1", "x + 3i", "z + 3i = 0", "j = 4", "2j", "2 j", "i * 3", "3 + 4i"},
       {"2", "3i", "6", "1", "1 + 3i", "z = -3i", "4", "2i", "8", "6", "3 + 4i"},
       {"2", "3i", "6", "1", "1 + 3i", "z = -3i", "4", "2i", "8", "6", "3 + 4i"}},
      {{"i = 2", "z = 3 + 4i", "abs(z)", "j = 5", "2 + 3j"},
       {"2", "3 + 4i", "5", "5", "2 + 3i"},
       {"2", "3 + 4i", "5", "5", "2 + 3i"}},
      {{"I = 2", "3i", "2z = 4i", "z + 3*i = 0", "solve(z + 3i = 0)"},
       {"2", "3i", "z = 2i", "z = -3i", "z = -3i"},
       {"2", "3i", "z = 2i", "z = -3i", "z = -3i"}},
      {{"f(i) = 3 i + 1", "f(2)", "g(i) = 3i + i", "g(2)"},
       {"fn f(i)", "7", "fn g(i)", "2 + 3i"},
       {"fn f(i)", "7", "fn g(i)", "2 + 3i"}},
      // Unbound, i is the imaginary unit on the right of its own assignment, as e is the constant.
      {{"i = 2i - 3", "i * 2"}, {"-3 + 2i", "-6 + 4i"}, {"-3 + 2i", "-6 + 4i"}},
  });
}

// A unit symbol the table lacks, or a letter of the table in the case that names no unit, reads as
// it does with nothing bound, whatever is bound in another case; so does a unit of the table.
TEST(NamesInOtherCase, UnitWordsKeepTheirSpelling) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"n = 4", "5 N", "10 N / 5 Pa", "n * 2", "N * 2"},
       {"4", "5", "error: Unknown unit: 'N'", "8", "error: Undefined variable: 'N'"}},
      {{"v = 12", "9 V + 3 V"}, {"12", "error: Unknown unit: 'V'"}},
      {{"j = 2", "3 J / 1 s"}, {"2", "error: Unknown unit: 'J'"}},
      {{"hz = 2", "10 Hz * 2"}, {"2", "error: Unknown unit: 'Hz'"}},
      {{"kw = 2", "4.8 kW * 4.5 h"}, {"2", "error: Unknown unit: 'kW'"}},
      {{"MOL = 2", "3 mol * 2"}, {"2", "error: Unknown unit: 'mol'"}},
      {{"ma = 2", "3 mA * 2"}, {"2", "error: Unknown unit: 'mA'"}},
      {{"mah = 2", "2000 mAh * 3"}, {"2", "error: Unknown unit: 'mAh'"}},
      {{"K = 3", "w = 5 k"}, {"3", "5"}},
      {{"k = 3", "w = 5 k"}, {"3", "15"}},
      {{"S = 3", "2 s * 3"}, {"3", "6 s"}},
      {{"a = 5", "2 A * 3"}, {"5", "error: Unknown unit: 'A'"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

// A word the sheet's custom rates make a unit is a unit word as the table's are: a binding of
// another spelling does not take it, one of its own spelling does.
TEST(NamesInOtherCase, CustomRateWordsKeepTheirSpelling) {
  test::SheetOptions options;
  options.settings.custom_rates["gold"] = 50;
  const std::initializer_list<test::SheetRow> rows = {
      {{"Gold = 5", "gold * 2", "2 gold", "Gold * 2"},
       {"5", "error: Undefined variable: 'gold'", "2 gold", "10"}},
      {{"gold = 5", "gold * 2"}, {"5", "10"}},
  };
  expect_sheets(rows, options);
  expect_sheets(rows, test::decimal_mode(options));
}

// The same holds in a function's body and in an algebra argument.
TEST(NamesInOtherCase, BodiesAndAlgebraKeepConstantsAndUnitWords) {
  expect_in_two_modes({
      {{"I = 3", "f(x) = e^(i * pi) * x", "f(2)", "simplify(i^2)"},
       {"3", "fn f(x)", "-2", "-1"},
       {"3", "fn f(x)", "-2", "-1"}},
      {{"E = 5", "g(x) = e^x", "g(1)", "diff(e^x)"},
       {"5", "fn g(x)", "e", "e^x"},
       {"5", "fn g(x)", "≈ 2.7183", "e^x"}},
      {{"PI = 4", "k(x) = pi * x", "k(2)"}, {"4", "fn k(x)", "2π"}, {"4", "fn k(x)", "≈ 6.2832"}},
      // A body is read where it is called: N is no n there either, until N itself is bound.
      {{"n = 4", "h(x) = 5 N * x", "h(2)", "N = 3", "h(2)"},
       {"4", "fn h(x)", "error: Evaluation error: The body of 'h' does not read here: Unknown unit: 'N'", "3",
        "30"},
       {"4", "fn h(x)", "error: Evaluation error: The body of 'h' does not read here: Unknown unit: 'N'", "3",
        "30"}},
  });
}

// A function's parameter is a binding of its exact spelling: another spelling reads it where a line
// would read a binding of another case, never where it is a unit word or a constant.
TEST(NamesInOtherCase, AParameterAnswersAnotherCaseAsABindingDoes) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"f(N) = n * 2", "f(3)"}, {"fn f(N)", "6"}},
      {{"g(x) = 5 X", "g(2)"}, {"fn g(x)", "10"}},
      {{"q(b) = b B", "q(3)", "b = 3", "b B"}, {"fn q(b)", "3 B", "3", "3 B"}},
      {{"w(n) = n N", "w(3)", "n = 3", "n N"}, {"fn w(n)", "3", "3", "3"}},
      {{"f(x) = x N", "f(2)", "x = 2", "x N"}, {"fn f(x)", "2", "2", "2"}},
      // The body reads once N is bound where it is called: the definition stands.
      {{"f(x) = x N * 2", "f(2)", "x = 2", "x N * 2"},
       {"fn f(x)", "error: Evaluation error: The body of 'f' does not read here: Unknown unit: 'N'", "2",
        "error: Unknown unit: 'N'"}},
      // "w" and "m" are the week and the metre, as on a line with W and M bound.
      {{"Area(W, H) = w * h", "area(3, 4)", "W = 3", "H = 4", "w * h"},
       {"fn Area(W, H)", "error: Undefined variable: 'w'", "3", "4", "error: Undefined variable: 'w'"}},
      {{"Area(W, H) = W * H", "area(3, 4)"}, {"fn Area(W, H)", "12"}},
      // Two parameters of one name in two cases are two bindings.
      {{"f(b, B) = b + B", "f(1, 2)"}, {"fn f(b, B)", "3"}},
      // The numerical built-ins bind them as a call does.
      {{"f(W) = W * 2", "integral(f, 0, 1)", "g(M) = M + 1", "root(g, -5, 5)"},
       {"fn f(W)", "≈ 1", "fn g(M)", "-1"}},
      {{"g(M) = m + 1", "root(g, -5, 5)"}, {"fn g(M)", "error: Undefined variable: 'm'"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

// A saved constant is a name like a line's: "G" leaves the gram's "g" alone.
TEST(NamesInOtherCase, SavedConstantsLeaveUnitWordsAlone) {
  test::SheetOptions options;
  options.saved = {{"G", {}, "9.81", "", true}, {"Rate", {}, "3", "", true}};
  expect_sheets({{{"G * 2", "5 g", "rate * 2"}, {"981/50", "5 g", "6"}}}, options);
  expect_sheets({{{"G * 2", "5 g", "rate * 2"}, {"19.62", "5 g", "6"}}}, test::decimal_mode(options));
}

}  // namespace
}  // namespace kiv
