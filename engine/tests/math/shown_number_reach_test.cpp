#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/shown_number_reach.h"
#include "kiv/engine/core/settings/engine_config.h"

// Where a ball lies against the number a display text writes: the text's last digit, separators,
// marks and exponents read as the display writes them, and the ends of the ball compared exactly.

namespace kiv {
namespace {

struct ReachCase {
  const char* low;  // the ball's ends, as decimals Arb reads
  const char* high;
  const char* text;
  bool within, inside, may_equal;
};

// A ball from its decimal ends: a ball that holds both and is no wider than their distance needs.
Ball ball_between(const char* low, const char* high) {
  Ball a, b, out;
  arb_set_str(a.get(), low, 256);
  arb_set_str(b.get(), high, 256);
  arb_union(out.get(), a.get(), b.get(), 256);
  return out;
}

TEST(ShownNumberReach, BallsAgainstTheLastDigitTheTextWrites) {
  const ReachCase cases[] = {
      {"0.12346", "0.12354", "0.1235", true, true, true},
      // "0.429" claims three places only: half a unit is 0.0005.
      {"0.42851", "0.42949", "≈ 0.429", true, true, true},
      {"0.4296", "0.4299", "≈ 0.429", false, false, false},
      {"1234.48", "1234.52", "≈ 1,234.5", true, true, true},
      {"1234.51", "1234.53", "≈ 1,234.5", true, true, false},
      {"-1234.52", "-1234.48", "≈ -1,234.5", true, true, true},
      {"-1234.6", "-1234.4", "≈ -1,234.5", false, false, true},
      {"5.18466e21", "5.18474e21", "≈ 5.1847e21", true, true, true},
      {"5.1848e21", "5.1849e21", "≈ 5.1847e21", false, false, false},
      {"6.18346e-9", "6.18354e-9", "≈ 6.1835e-9", true, true, true},
      {"17347845605812680995.5", "17347845605812680995.6", "≈ 17,347,845,605,812,682,752", false, false,
       false},
      {"0.5", "0.5", "0.5", true, true, true},
      {"1.9", "2.1", "2", true, true, true},
  };
  const EngineConfig config = engine_config_default();
  for (const ReachCase& row : cases) {
    const Ball ball = ball_between(row.low, row.high);
    const auto shown = read_shown_digits(row.text, config);
    ASSERT_TRUE(shown) << row.text;
    const auto reach = reach_of_shown(ball.get(), *shown);
    ASSERT_TRUE(reach) << row.text;
    const std::string at = std::string("[") + row.low + ", " + row.high + "] against " + row.text;
    EXPECT_EQ(reach->within, row.within) << at;
    EXPECT_EQ(reach->inside, row.inside) << at;
    EXPECT_EQ(reach->may_equal, row.may_equal) << at;
  }
}

// A ball whose end lies on the point halfway between two texts is within the text but not inside
// it: that end may round either way. (A ball's ends are binary: 1.5 and 2.5 are halfway about 2.)
TEST(ShownNumberReach, AnEndOnTheHalfwayPointIsWithinButNotInside) {
  const EngineConfig config = engine_config_default();
  for (const double middle : {1.75, 2.25}) {
    Ball ball;
    arb_set_d(ball.get(), middle);
    mag_set_ui_2exp_si(arb_radref(ball.get()), 1, -2);
    const auto reach = reach_of_shown(ball.get(), *read_shown_digits("2", config));
    ASSERT_TRUE(reach);
    EXPECT_TRUE(reach->within) << middle;
    EXPECT_FALSE(reach->inside) << middle;
    EXPECT_TRUE(reach->may_equal) << middle;
  }
}

TEST(ShownNumberReach, TextsThatWriteNoNumberAreNotRead) {
  const EngineConfig config = engine_config_default();
  for (const char* text : {"", "≈ ", "-", "Infinity", "NaN", "1.5e", "2 km"})
    EXPECT_FALSE(read_shown_digits(text, config)) << text;
}

}  // namespace
}  // namespace kiv
