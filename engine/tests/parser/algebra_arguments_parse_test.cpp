#include <gtest/gtest.h>

#include "parse_support.h"

// Inside the arguments of the built-ins that read algebra, every name is a variable; elsewhere an
// unknown word after a number is prose.

namespace kiv {
namespace {

using test::expect_parses;

TEST(AlgebraArgumentsParse, ANameAfterANumberMultipliesIt) {
  expect_parses({
      {"diff(x^2 + 3x)", "call(diff, Add(Pow(x, 2), Mul(3, x)))"},
      // Written apart, a word stays a word: "dx" names the variable of the integral.
      {"integral(x^2 dx, 0, 1)", "call(integral, Pow(x, 2), 0, 1)"},
      {"DIFF(2x, x)", "call(DIFF, Mul(2, x), x)"},
      {"integral(3x, 0, 1)", "call(integral, Mul(3, x), 0, 1)"},
      {"factor(x^2 + 5x + 6)", "call(factor, Add(Add(Pow(x, 2), Mul(5, x)), 6))"},
      {"solve(2u = 4, u)", "call(solve, Equation(Mul(2, u), 4), u)"},
      {"simplify(2p + q)", "call(simplify, Add(Mul(2, p), q))"},
      // A unit word is a name there too: after a name it multiplies.
      {"simplify(x km)", "call(simplify, Mul(x, km))"},
      {"solve(x km = 5 m, x)", "call(solve, Equation(Mul(x, km), Mul(5, m)), x)"},
      // A call inside keeps the reading of the argument it stands in.
      {"expand(max(3x, 1))", "call(expand, call(max, Mul(3, x), 1))"},
  });
}

TEST(AlgebraArgumentsParse, OtherCallsAndLinesKeepTheirWords) {
  expect_parses({
      {"max(3x, 1)", "call(max, 3, 1)"},
      {"5 apples", "5"},
      {"sqrt(4 apples)", "call(sqrt, 4)"},
      {"3 km", "qty(3, km)"},
      // The operator words stay operators.
      {"diff(x mod 3)", "call(diff, Mod(x, 3))"},
  });
}

TEST(AlgebraArgumentsParse, AnEquationLineReadsANumberBeforeXAsAProduct) {
  expect_parses({
      {"2x = 4", "Equation(Mul(2, x), 4)"},
      {"4 = 2x", "Equation(4, Mul(2, x))"},
      {"2 apples = 4", "2"},
      {"2x = = 4", "syntax: Unexpected token in expression: '='"},
      {"x = 4", "Assign(x, 4)"},
  });
}

TEST(AlgebraArgumentsParse, AMinusBeforeAPowerNegatesThePowerInAlgebraOnly) {
  expect_parses({
      {"diff(-x^2)", "call(diff, Neg(Pow(x, 2)))"},
      {"integral(exp(-x^2), -3, 3)", "call(integral, call(exp, Neg(Pow(x, 2))), Neg(3), 3)"},
      {"-x^2 + 4 = 0", "Equation(Add(Neg(Pow(x, 2)), 4), 0)"},
      {"diff((-x)^2)", "call(diff, Pow(Neg(x), 2))"},
      {"-2^2", "Pow(Neg(2), 2)"},
      {"max(-2^2, 1)", "call(max, Pow(Neg(2), 2), 1)"},
  });
}

TEST(AlgebraArgumentsParse, TheArticleKeepsTheCaseItWasTypedIn) {
  expect_parses({
      {"expand((a + b)^2)", "call(expand, Pow(Add(a, b), 2))"},
      {"expand((A + b)^2)", "call(expand, Pow(Add(A, b), 2))"},
      {"A = 3", "Assign(A, 3)"},
  });
}

}  // namespace
}  // namespace kiv
