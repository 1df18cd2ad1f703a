/*
 * Checks symbolic expression trees: structural equality, deep copies, assignment from within a
 * tree, the listing of variables, the search for functions and the scan for non-zero coefficients.
 * The short builders below take their operands by value and move them into the new node, so a test
 * can grow a tree by moving it into its own next level. The release tests do this 100000 times,
 * deep enough that one stack frame or more per level could exhaust the stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {
namespace {

SymExpr x() {
  return SymExpr::var("x");
}
SymExpr y() {
  return SymExpr::var("y");
}
SymExpr add(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Add, std::move(a), std::move(b));
}
SymExpr mul(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Mul, std::move(a), std::move(b));
}
SymExpr pow(SymExpr a, SymExpr b) {
  return SymExpr::binary(SymKind::Pow, std::move(a), std::move(b));
}
SymExpr neg(SymExpr a) {
  return SymExpr::unary(SymKind::Neg, std::move(a));
}
// An exact fraction, a different kind of node from the floating-point number 0.5.
SymExpr half() {
  return SymExpr::rational(mpq_class(1, 2));
}

TEST(SymbolicEquality, NumbersCompareByValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SymExpr not_a_number = SymExpr::number(nan);
  // The second operand is a copy of the first, so equal content is not enough when that content is
  // NaN.
  EXPECT_FALSE(symbolic_node_eq(not_a_number, SymExpr(not_a_number)));  // NaN equals nothing, itself included
  // The two zeros differ in their sign bit, so a comparison of bits would fail here.
  EXPECT_TRUE(symbolic_node_eq(SymExpr::number(0.0), SymExpr::number(-0.0)));
  EXPECT_TRUE(symbolic_node_eq(SymExpr::number(2.5), SymExpr::number(2.5)));
  EXPECT_FALSE(symbolic_node_eq(SymExpr::number(0.5), half()));  // different kinds

  // GMP reduces the sum 2/4 to 1/2, so numerator and denominator match those of half().
  mpq_class two_quarters = mpq_class(1, 4) + mpq_class(1, 4);
  EXPECT_TRUE(symbolic_node_eq(SymExpr::rational(two_quarters), half()));
  EXPECT_FALSE(symbolic_node_eq(SymExpr::integer(2), half()));
}

TEST(SymbolicEquality, VariablesCompareByBytes) {
  EXPECT_TRUE(symbolic_node_eq(x(), x()));
  EXPECT_FALSE(symbolic_node_eq(x(), SymExpr::var("X")));
  // The shorter name is a prefix of the longer one, so the length has to count too.
  EXPECT_FALSE(symbolic_node_eq(x(), SymExpr::var("xx")));
  EXPECT_TRUE(symbolic_node_eq(SymExpr::var("π"), SymExpr::var("π")));
}

TEST(SymbolicEquality, OperationsCompareChildByChildInOrder) {
  EXPECT_TRUE(symbolic_node_eq(add(x(), y()), add(x(), y())));
  // Equality is structural: swapped operands of a sum differ although the sums have the same
  // value.
  EXPECT_FALSE(symbolic_node_eq(add(x(), y()), add(y(), x())));
  EXPECT_FALSE(symbolic_node_eq(add(x(), y()), mul(x(), y())));
  EXPECT_TRUE(symbolic_node_eq(neg(x()), neg(x())));
  EXPECT_FALSE(symbolic_node_eq(neg(x()), SymExpr::unary(SymKind::Sqrt, x())));
  EXPECT_FALSE(symbolic_node_eq(SymExpr::unary(SymKind::Sin, x()), SymExpr::unary(SymKind::Sin, y())));
}

TEST(SymbolicCopy, CopiesEveryNode) {
  auto source =
      std::make_unique<SymExpr>(add(mul(SymExpr::integer(3), x()), SymExpr::unary(SymKind::Ln, y())));
  const SymExpr copy = *source;
  EXPECT_NE(&copy.left(), &source->left());
  const SymExpr expected = *source;
  // Released before the comparison, so a copy that still pointed into the source would read freed
  // memory. The expected tree is a separate copy for the same reason.
  source.reset();
  EXPECT_TRUE(symbolic_node_eq(copy, expected));
}

TEST(SymbolicCopy, AssignmentFromInsideTheTargetsOwnTree) {
  SymExpr e = add(mul(x(), y()), neg(SymExpr::integer(4)));
  e = e.left();  // the source is released with the old tree only after it was copied
  EXPECT_TRUE(symbolic_node_eq(e, mul(x(), y())));
  // The source is a child of the target. Its content must be taken out before the old product is
  // released, or y would be lost with it.
  e = std::move(e.right());
  EXPECT_TRUE(symbolic_node_eq(e, y()));

  SymExpr n = neg(neg(x()));
  // The same hazard with a node that has a single child: one negation is dropped and neg(x)
  // remains.
  n = std::move(n.arg());
  EXPECT_TRUE(symbolic_node_eq(n, neg(x())));
}

TEST(SymbolicVariables, ListsNewNamesDepthFirstLeftFirst) {
  const SymExpr e = add(mul(y(), x()), pow(x(), y()));
  std::vector<std::string> names;
  sym_variables(e, names);
  // The product on the left gives y and then x; the power on the right meets both again and adds
  // neither.
  EXPECT_EQ(names, (std::vector<std::string>{"y", "x"}));

  std::vector<std::string> holding_x = {"x"};
  sym_variables(e, holding_x);
  // Names are appended to what the list already holds, so x stays first and only y is new.
  EXPECT_EQ(holding_x, (std::vector<std::string>{"x", "y"}));

  std::vector<std::string> none;
  sym_variables(add(SymExpr::number(1.5), half()), none);
  EXPECT_TRUE(none.empty());

  std::vector<std::string> inside_functions;
  sym_variables(SymExpr::unary(SymKind::Exp, neg(SymExpr::var("t"))), inside_functions);
  EXPECT_EQ(inside_functions, (std::vector<std::string>{"t"}));
}

TEST(SymbolicFunctions, FindsElementaryFunctionsAnywhere) {
  EXPECT_TRUE(sym_has_function(neg(SymExpr::unary(SymKind::Sqrt, x()))));
  // A power with exponent 1/2 does not count as a function, while a Sqrt node does.
  EXPECT_FALSE(sym_has_function(pow(x(), half())));
  EXPECT_FALSE(sym_has_function(x()));
  EXPECT_FALSE(sym_has_function(SymExpr::number(3)));
  EXPECT_TRUE(sym_has_function(add(x(), mul(y(), SymExpr::unary(SymKind::Cos, x())))));
  EXPECT_TRUE(sym_has_function(add(SymExpr::unary(SymKind::Tan, x()), y())));
  for (SymKind kind : {SymKind::Sin, SymKind::Cos, SymKind::Tan, SymKind::Exp, SymKind::Ln, SymKind::Sqrt}) {
    EXPECT_TRUE(sym_has_function(SymExpr::unary(kind, x()))) << static_cast<int>(kind);
  }
}

TEST(SymbolicErrors, ExponentTooLarge) {
  EXPECT_EQ(eval_error_display(exponent_too_large_error()), "Evaluation error: Exponent too large");
}

TEST(CoefficientScan, SkipsPositionFourAndStopsPastEachNonZero) {
  std::vector<mpq_class> coefficients(9);
  coefficients[0] = 1;
  coefficients[4] = 5;
  coefficients[8] = 1;
  std::pair<size_t, size_t> range{1, 8};
  // Positions 0 and 8 lie outside the half-open range 1 to 8, and position 4 is passed over
  // although it holds 5. Nothing is found, and the start ends up at 8.
  EXPECT_FALSE(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()));
  EXPECT_EQ(range.first, 8u);

  coefficients[2] = mpq_class(-1, 3);
  coefficients[6] = 7;
  range = {1, 8};
  EXPECT_TRUE(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()));
  // The hit at position 2 leaves the start at 3, ready for the next call. That call passes over 4,
  // finds 6 and leaves 7.
  EXPECT_EQ(range.first, 3u);
  EXPECT_TRUE(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()));
  EXPECT_EQ(range.first, 7u);
  EXPECT_FALSE(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()));

  // An empty range answers false without looking at a coefficient.
  range = {5, 5};
  EXPECT_FALSE(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()));
}

TEST(CoefficientScan, APositionPastTheListIsABrokenInvariant) {
  std::vector<mpq_class> coefficients(3);
  std::pair<size_t, size_t> range{1, 8};
  // Positions 1 and 2 hold zero, so the scan goes on to 3, which is past the three entries but
  // still inside the range.
  EXPECT_THROW(next_nonzero_coefficient(range, coefficients.data(), coefficients.size()), EnginePanic);
}

// Releasing needs no stack depth along the right and the only-child chains.
TEST(SymbolicRelease, VeryLongChainsAreReleasedWithoutDeepRecursion) {
  auto right_chain = std::make_unique<SymExpr>(x());
  // The old tree is moved into the parameter of add before the result is assigned back, so each
  // round puts a new sum on top and the chain grows through the right children.
  for (int i = 0; i < 100000; ++i) *right_chain = add(SymExpr::integer(i), std::move(*right_chain));
  EXPECT_EQ(right_chain->kind(), SymKind::Add);
  right_chain.reset();

  auto negations = std::make_unique<SymExpr>(x());
  for (int i = 0; i < 100000; ++i) *negations = neg(std::move(*negations));
  EXPECT_EQ(negations->kind(), SymKind::Neg);
  negations.reset();
}

TEST(SymbolicRelease, EqualityOfLongRightChainsNeedsNoDeepRecursion) {
  SymExpr a = x();
  // Both chains hold the same integers at the same levels, so the comparison has to walk down to
  // the x at the bottom before it can answer true.
  for (int i = 0; i < 100000; ++i) a = add(SymExpr::integer(i), std::move(a));
  SymExpr b = x();
  for (int i = 0; i < 100000; ++i) b = add(SymExpr::integer(i), std::move(b));
  EXPECT_TRUE(symbolic_node_eq(a, b));
  // There is no function to find, so the search cannot stop early and visits the whole chain.
  EXPECT_FALSE(sym_has_function(a));
  std::vector<std::string> names;
  sym_variables(a, names);
  EXPECT_EQ(names, (std::vector<std::string>{"x"}));
}

}  // namespace
}  // namespace kiv
