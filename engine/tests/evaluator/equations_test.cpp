#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(Equations, CheckThatBothSidesAreEqual) {
  expect_sheets({
      {{"2 + 2 = 4", "1 = 2"}, {"true", "false"}},
      // Floating-point noise below 1e-9 is no difference; exact decimals are equal anyway.
      {{"1e-1 + 2e-1 = 0.3", "0.1 + 0.2 = 0.3", "1e-1 + 2e-1 = 0.3000001"}, {"true", "true", "false"}},
      {{"x = 3", "x * 2 = 6", "x = 3"}, {"3", "true", "3"}},
      {{"50% = 0.5", "2 m = 2"}, {"true", "true"}},
      {{"\"a\" = \"a\""}, {"true"}},
  });
}

TEST(Equations, CompareExactNumbersExactly) {
  expect_sheets({
      {{"10^20 = 10^20 + 1", "10^20 + 1 = 100000000000000000001", "1/3 = 0.3333333333333"},
       {"false", "true", "false"}},
      // A float side is compared by its numeric view.
      {{"2^0.5 * 2^0.5 = 2"}, {"true"}},
  });
}

// Amounts of one dimension are the same when they are the same amount, whatever their units.
TEST(Equations, CompareQuantitiesAsAmounts) {
  expect_sheets({
      {{"5 km = 5000 m", "1 h = 60 min", "2 kg = 2000 g", "5 km = 4999 m"},
       {"true", "true", "true", "false"}},
      {{"$5 = $5", "5 EUR = 5 USD"}, {"true", "false"}},
  });
}

TEST(Equations, ThatAreNoCheckAreSolvedForX) {
  expect_sheets({
      {{"2 * x + 1 = 5"}, {"x = 2"}},
      {{"x^2 = 4"}, {"x = -2, x = 2"}},
      {{"x^2 + 1 = 0"}, {"x = i, x = -i"}},
      {{"x^3 = 8"}, {"x = 2, x ≈ -1 + 1.7321i, x ≈ -1 - 1.7321i"}},
      {{"x + 1 = x"}, {"no solution"}},
      // A bound x makes the line a check again.
      {{"x = 3", "2 * x + 1 = 7"}, {"3", "true"}},
  });
}

TEST(Equations, AnUnboundXAfterANumberMultipliesInAnEquationLine) {
  expect_sheets({
      {{"2x + 1 = 5"}, {"x = 2"}},
      {{"x^2 - 5x + 6 = 0"}, {"x = 2, x = 3"}},
      {{"4 = 2x"}, {"x = 2"}},
      {{"solve(x^2 - 5x + 6 = 0)"}, {"x = 2, x = 3"}},
      // Apart from the number too, as the unknown is a known name; glued to the number outside an
      // equation it is no unit.
      {{"2 x + 1 = 5"}, {"x = 2"}},
      {{"2x + 1"}, {"error: Unknown unit: 'x'"}},
      {{"y = 2x + 1"}, {"error: Unknown unit: 'x'"}},
  });
}

TEST(Equations, ThatCannotBeSolvedShowTheirOwnText) {
  expect_sheets({
      {{"\"a\" = \"b\""}, {"a = b"}},
      // The sides are evaluated even so.
      {{"1 / 0 = 5"}, {"1 / 0 = 5"}},
      {{"x + y = 1"}, {"x + y = 1"}},
      {{"2^x = 8"}, {"2 ^ x = 8"}},
  });
}

Expr coin(bool heads) {
  return Expr::literal(Value(Value::CoinFlip{heads}));
}

bool equation_holds(Expr left, Expr right) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  EvalResult result = eval_expr(Expr::Equation{Box<Expr>(std::move(left)), Box<Expr>(std::move(right))}, ev);
  EXPECT_TRUE(result.ok());
  return result.ok() && result->is<Value::Bool>() && result->as<Value::Bool>().value;
}

TEST(Equations, CompareACoinWithTheNameOfItsSide) {
  auto text = [](const char* t) { return Expr::literal(Value::text(t)); };
  auto number = [](double x) { return Expr::literal(Value::number(x)); };
  EXPECT_TRUE(equation_holds(coin(true), text("  Heads ")));
  EXPECT_TRUE(equation_holds(text("TAILS"), coin(false)));
  EXPECT_FALSE(equation_holds(coin(true), text("tails")));
  EXPECT_FALSE(equation_holds(coin(true), text("head")));
  EXPECT_TRUE(equation_holds(coin(true), number(1)));
  EXPECT_TRUE(equation_holds(coin(false), number(0)));
  EXPECT_FALSE(equation_holds(coin(false), number(1)));
}

}  // namespace
}  // namespace kiv
