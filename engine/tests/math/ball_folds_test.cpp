#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/math/ball_folds.h"

// Which value a fold of balls chooses: the one the balls settle, or, where they overlap, none and a
// ball holding every value the choice may be.

namespace kiv {
namespace {

struct Interval {
  double low, high;
};

// The ends of a ball within a double's range, rounded outward by the radius' bound.
Interval ends_of(const FloatBall& x) {
  return {x.value() - x.radius(), x.value() + x.radius()};
}

struct ChoiceCase {
  std::string name;
  std::vector<FloatBall> values;
  std::optional<size_t> at;
  Interval holds;  // what the chosen ball must hold
};

void expect_choice(const ChoiceCase& row, const BallChoice& choice) {
  SCOPED_TRACE(row.name);
  EXPECT_EQ(choice.at, row.at);
  const Interval got = ends_of(choice.value);
  EXPECT_LE(got.low, row.holds.low);
  EXPECT_GE(got.high, row.holds.high);
}

TEST(BallFolds, ExtremesAreChosenOnlyWhereTheBallsSettleThem) {
  const ChoiceCase largest[] = {
      {"apart", {FloatBall::unsure(1, 0.1), 2}, 1, {2, 2}},
      {"overlapping", {FloatBall::unsure(1, 0.5), 1.2}, std::nullopt, {1.2, 1.5}},
      {"equal exact values", {3, 3}, 0, {3, 3}},
      {"a NaN is never chosen", {NAN, FloatBall::unsure(-1, 0.25)}, 1, {-1.25, -0.75}},
  };
  for (const ChoiceCase& row : largest) expect_choice(row, balls_extreme(row.values, true));
  const ChoiceCase smallest[] = {
      {"apart", {FloatBall::unsure(1, 0.1), 2}, 0, {0.9, 1.1}},
      {"overlapping", {FloatBall::unsure(1, 0.5), 1.2}, std::nullopt, {0.5, 1.2}},
  };
  for (const ChoiceCase& row : smallest) expect_choice(row, balls_extreme(row.values, false));
}

TEST(BallFolds, TheMedianLiesBetweenTheMediansOfTheEnds) {
  const ChoiceCase rows[] = {
      {"settled", {3, FloatBall::unsure(1, 0.5), 2}, 2, {2, 2}},
      // The middle is 1.5, or any point of the first ball above it, up to 2.
      {"overlapping", {FloatBall::unsure(1, 1), 1.5, 3}, std::nullopt, {1.5, 2}},
      {"an even count", {FloatBall::unsure(1, 0.25), 3, 5, 0}, std::nullopt, {1.875, 2.125}},
  };
  for (const ChoiceCase& row : rows) expect_choice(row, balls_median(row.values));
}

TEST(BallFolds, SumsAndMeansBoundTheirValues) {
  // 0.1 + 0.2 - 0.3 of the decimals the doubles stand for is 0, to the bits of the balls.
  EXPECT_LE(std::fabs(balls_total(std::vector<FloatBall>{FloatBall::unsure(0.1, 0), 0.2, -0.3}).value()),
            1e-30);
  const FloatBall mean = balls_mean(std::vector<FloatBall>{FloatBall::unsure(1, 0.5), 2});
  EXPECT_LE(ends_of(mean).low, 1.25);
  EXPECT_GE(ends_of(mean).high, 1.75);
  EXPECT_TRUE(std::isnan(balls_total(std::vector<FloatBall>{INFINITY, -INFINITY}).value()));
}

}  // namespace
}  // namespace kiv
