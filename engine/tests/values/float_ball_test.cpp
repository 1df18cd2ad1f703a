#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "kiv/engine/model/value.h"

// Every float is one ball: a radius of 0 is a number known exactly and unmarked, any other is
// unsure; a midpoint a double cannot hold keeps its bits or its exponent, and no step on the ball
// drops either.

namespace kiv {
namespace {

using Ball = Value::Number;

// No code writes a double into a ball: its double view is a copy, and a bare double replaces none.
static_assert(std::is_same_v<decltype(std::declval<Ball&>().value()), double>);
static_assert(!std::is_assignable_v<Ball&, double>);
static_assert(std::is_assignable_v<Ball&, Ball>);

struct BallCase {
  const char* name;
  Ball ball;
  double value;
  bool inexact;
  uint8_t lost_digits;
  bool wide;
};

TEST(FloatBall, RadiusDecidesWhetherANumberIsSure) {
  const BallCase cases[] = {
      {"an exact double", Ball(0.1), 0.1, false, 0, false},
      {"an exact zero", Ball(0.0), 0.0, false, 0, false},
      {"a double's rounding", Ball::unsure(3.0, 3.0 * 0x1p-53), 3.0, true, 0, false},
      {"five digits lost", Ball::unsure(2.0, 2e-10), 2.0, true, 5, false},
      {"all digits lost", Ball::unsure(1.0, 10.0), 1.0, true, Ball::kAllDigitsLost, false},
      {"a zero within the least double", Ball(0.0).losing_digits(0), 0.0, true, 0, false},
      {"a zero that lost digits", Ball(0.0).losing_digits(3), 0.0, true, Ball::kAllDigitsLost, false},
      {"marked with digits lost", Ball(5.0).losing_digits(4), 5.0, true, 4, false},
      {"an exact tail", Ball::with_tail(1.0, 0x1p-70, 0), 1.0, false, 0, false},
      {"an unsure tail", Ball::with_tail(1.0, 0x1p-70, 0x1p-120), 1.0, true, 0, false},
      {"past the range above", Ball::of_wide({0.75, 1500}), INFINITY, false, 0, true},
      {"past the range below", Ball::of_wide({0.5, -1500}, 1e-16), 0.0, true, 0, true},
      {"a negated wide one", Ball::of_wide({0.5, 2000}).negated(), -INFINITY, false, 0, true},
  };
  for (const BallCase& row : cases) {
    EXPECT_EQ(row.ball.value(), row.value) << row.name;
    EXPECT_EQ(row.ball.inexact(), row.inexact) << row.name;
    EXPECT_EQ(row.ball.lost_digits(), row.lost_digits) << row.name;
    EXPECT_EQ(row.ball.is_wide(), row.wide) << row.name;
  }
}

TEST(FloatBall, StepsKeepTheMidpointsFormAndRadius) {
  const Ball tail = Ball::with_tail(6614231431412456.0, 0.654, 1e-20);
  const Ball wide = Ball::of_wide({-0.625, -1400}, 1e-15);
  struct StepCase {
    const char* name;
    Ball ball;
    double value;
    double tail;
    Ball::Wide wide;
    bool inexact;
  };
  const StepCase cases[] = {
      {"a tail negated", tail.negated(), -6614231431412456.0, -0.654, {}, true},
      {"a tail widened", tail.widened(1e-3), 6614231431412456.0, 0.654, {}, true},
      {"a tail marked", tail.losing_digits(0), 6614231431412456.0, 0.654, {}, true},
      {"a wide one negated", wide.negated(), -0.0, 0, {0.625, -1400}, true},
      {"a wide one marked", wide.losing_digits(2), 0.0, 0, {-0.625, -1400}, true},
      {"an exact one negated", Ball(2.5).negated(), -2.5, 0, {}, false},
  };
  for (const StepCase& row : cases) {
    EXPECT_EQ(row.ball.value(), row.value) << row.name;
    EXPECT_EQ(row.ball.tail(), row.tail) << row.name;
    EXPECT_EQ(row.ball.wide(), row.wide) << row.name;
    EXPECT_EQ(row.ball.inexact(), row.inexact) << row.name;
  }
  EXPECT_GE(tail.widened(1e-3).radius(), 1e-3);
  EXPECT_EQ(tail.losing_digits(6).lost_digits(), 6);
}

// Numbers are equal by their midpoints alone; a binding is made again only from an identical ball.
TEST(FloatBall, EqualByMidpointIdenticalByMidpointAndRadius) {
  const Ball exact(2.0);
  const Ball unsure = Ball::unsure(2.0, 1e-15);
  const Ball tail = Ball::with_tail(2.0, 0x1p-60, 0);
  EXPECT_TRUE(same_midpoint(exact, unsure));
  EXPECT_FALSE(exact.identical(unsure));
  EXPECT_TRUE(exact.identical(Ball(2.0)));
  EXPECT_FALSE(exact.identical(tail));
  EXPECT_TRUE(tail.identical(Ball::with_tail(2.0, 0x1p-60, 0)));
  EXPECT_TRUE(same_midpoint(Ball::of_wide({0.5, 3000}), Ball::of_wide({0.5, 3000}, 1e-10)));
  EXPECT_FALSE(same_midpoint(Ball::of_wide({0.5, 3000}), Ball::of_wide({0.5, 3001})));
}

// Amounts, percentages and complex parts hold the ball itself.
TEST(FloatBall, EveryKindHoldsTheBall) {
  const Ball wide = Ball::of_wide({0.5, -1500}, 1e-15);
  const Value::Quantity amount = Value::Quantity::of("km", wide);
  EXPECT_TRUE(amount.amount.identical(wide));
  const Value::Percentage share = Value::Percentage::of(wide);
  EXPECT_TRUE(share.value.identical(wide));
  const Complex z = Complex::of_parts(Ball::with_tail(1.0, 0x1p-60, 1e-30), Ball(2.0));
  EXPECT_EQ(z.re, 1.0);
  EXPECT_EQ(z.im, 2.0);
  EXPECT_EQ(z.parts()[0].tail(), 0x1p-60);
  EXPECT_TRUE(z.inexact());
  EXPECT_FALSE(Complex::of_parts(Ball(1.0), Ball(2.0)).inexact());
  EXPECT_EQ(Complex::of_parts(Ball(1.0), Ball(2.0)).balls, nullptr);
}

}  // namespace
}  // namespace kiv
