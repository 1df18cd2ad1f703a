#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/evaluator/operators/float_arithmetic.h"

// A step on unsure floats carries their radii into its result, whatever digits it lost: the number
// the result stands for lies within it.

namespace kiv {
namespace {

using Ball = Value::Number;

struct CarriedCase {
  BinaryOp op;
  Ball x;
  Ball y;
  double least_radius;  // the true bound of the result's distance from its midpoint
};

TEST(CarriedRadius, StepsOnUnsureFloatsBoundTheirResult) {
  const CarriedCase cases[] = {
      {BinaryOp::Add, Ball::unsure(1, 1e-10), Ball::unsure(2, 3e-10), 4e-10},
      {BinaryOp::Sub, Ball::unsure(1, 1e-10), Ball::unsure(2, 3e-10), 4e-10},
      {BinaryOp::Mul, Ball::unsure(3, 1e-10), Ball::unsure(5, 2e-10), 5e-10 + 6e-10},
      {BinaryOp::Mul, Ball::unsure(1e6, 1e-4), Ball(1e6), 1e2},
      {BinaryOp::Div, Ball::unsure(1, 1e-10), Ball::unsure(4, 1e-10), (1e-10 + 0.25e-10) / 4},
      {BinaryOp::Div, Ball(1), Ball::unsure(1e-3, 1e-9), 1e-9 / 1e-6},
      // A tail is part of the distance from the double the step reads.
      {BinaryOp::Mul, Ball::with_tail(1, 1e-20, 1e-30), Ball::unsure(1e10, 1), 1 + 1e-10},
  };
  for (const CarriedCase& row : cases) {
    EvalResult r = float_arithmetic(row.op, row.x, row.y);
    ASSERT_TRUE(r.ok());
    const Ball& result = r->as<Value::Number>();
    EXPECT_TRUE(result.inexact()) << static_cast<int>(row.op) << " of " << row.x.value() << ", "
                                  << row.y.value();
    EXPECT_GE(result.radius(), row.least_radius)
        << static_cast<int>(row.op) << " of " << row.x.value() << ", " << row.y.value();
  }
}

// A divisor whose ball holds zero bounds nothing.
TEST(CarriedRadius, DivisorAroundZeroLeavesNoBound) {
  EvalResult r = float_arithmetic(BinaryOp::Div, Ball(1), Ball::unsure(1e-12, 1e-11));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::isinf(r->as<Value::Number>().radius()));
}

// Exact operands stay exact where the step does not round.
TEST(CarriedRadius, ExactStepsStayExact) {
  for (const BinaryOp op : {BinaryOp::Add, BinaryOp::Sub, BinaryOp::Mul, BinaryOp::Div}) {
    EvalResult r = float_arithmetic(op, Ball(1.5), Ball(0.5));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->as<Value::Number>().inexact()) << static_cast<int>(op);
  }
}

}  // namespace
}  // namespace kiv
