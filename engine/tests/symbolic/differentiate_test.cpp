/*
 * Checks the derivative mainly by the shape of the tree it gives. The rules leave their result
 * raw, with factors of 1 and terms of 0 still in it, and simplifying is a separate step that only
 * the numeric check applies. Changing a rule's operand order therefore breaks the table even when
 * the value stays the same.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/symbolic/differentiate.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// Throws on a refusal, so that the test fails there instead of reading a value that is not
// present.
SymExpr derivative(const SymExpr& e) {
  auto d = differentiate(e, "x");
  if (!d.ok()) throw std::runtime_error("refused");
  return std::move(d).value();
}

TEST(Differentiate, AppliesTheRulesNodeByNode) {
  const SymExpr x = V("x");
  struct Case {
    SymExpr input;
    SymExpr expected;
  };
  // Names are case-sensitive, so "X" is a constant here. A number as exponent uses the short rule:
  // x^3 gives (3 * x^2) * 1, the last factor being the derivative of the base. An exponent that is
  // a negation node is not a number, so x^(-1) takes the general rule u^v * (v' * ln u + v * (u' /
  // u)).
  const Case cases[] = {
      {R(5), R(0)},
      {x, R(1)},
      {V("y"), R(0)},
      {V("X"), R(0)},
      {times(R(3), x), plus(times(R(0), x), times(R(3), R(1)))},
      {power(x, R(3)), times(times(R(3), power(x, R(2))), R(1))},
      {power(x, F(2.5)), times(times(F(2.5), power(x, F(1.5))), R(1))},
      {power(x, R(5, 2)), times(times(R(5, 2), power(x, R(3, 2))), R(1))},
      {power(R(2), x), times(times(power(R(2), x), logn(F(2.0))), R(1))},
      {power(F(2.0), x), times(times(power(F(2.0), x), logn(F(2.0))), R(1))},
      {power(x, x), times(power(x, x), plus(times(R(1), logn(x)), times(x, over(R(1), x))))},
      {power(x, negate(R(1))),
       times(power(x, negate(R(1))), plus(times(negate(R(0)), logn(x)), times(negate(R(1)), over(R(1), x))))},
      {tangent(x), times(over(R(1), power(cosine(x), R(2))), R(1))},
      {root(x), over(R(1), times(R(2), root(x)))},
      {logn(x), over(R(1), x)},
      {sine(x), times(cosine(x), R(1))},
      {cosine(x), times(negate(sine(x)), R(1))},
      {expo(x), times(expo(x), R(1))},
      {negate(x), negate(R(1))},
      {over(R(1), x), over(minus(times(R(0), x), times(R(1), R(1))), power(x, R(2)))},
      {minus(x, R(1)), minus(R(1), R(0))},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_tree(derivative(c.input), c.expected)) << dump(c.input);
}

TEST(Differentiate, LeavesTheInputUnchanged) {
  const SymExpr input = *parse_symbolic("x^2 * sin(x)");
  const SymExpr copy = input;
  const SymExpr d = derivative(input);
  EXPECT_TRUE(same_tree(input, copy));
  const auto value = sym_eval_real(simplify_expr(d), "x", 1.0);
  ASSERT_TRUE(value.ok());
  // The derivative is 2x sin x + x^2 cos x, which at 1 is 2 sin 1 + cos 1.
  EXPECT_NEAR(*value, 2 * std::sin(1.0) + std::cos(1.0), 1e-12);
}

TEST(Differentiate, RefusesDerivativesTooLargeToBuild) {
  std::string text = "x";
  // The product rule repeats both factors at each level, so written out, the derivative of 2001
  // factors grows with the square of their number.
  for (int i = 0; i < 2000; ++i) text += "*x";
  const auto product = parse_symbolic(text);
  ASSERT_TRUE(product.ok());
  const auto refused = differentiate(*product, "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().get_if<EvalError::Message>()->message, "Expression too large to differentiate");
}

}  // namespace
}  // namespace kiv
