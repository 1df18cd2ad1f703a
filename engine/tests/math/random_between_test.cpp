/*
 * Checks the random helpers against the thread's own random engine, which seed_thread_random
 * resets. That engine is state shared by the tests, so a test whose result depends on the draws
 * seeds it first. Bounds are checked through the error text that outcome() gives, and ranges
 * through many draws from a fixed seed, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kiv/engine/core/random/random.h"
#include "kiv/engine/core/text/number_text.h"
#include "math_support.h"

namespace kiv {
namespace {

using namespace math_test;
using math_test::outcome;

TEST(RandomBetween, EqualBoundsGiveTheBoundWithoutDrawing) {
  seed_thread_random(7);
  // The engine is copied and the copy is advanced, so next is the number the thread's engine would
  // give while that engine stays where it was.
  const uint64_t next = std::mt19937_64(thread_random_engine())();
  EXPECT_EQ(outcome(random_between(3, 3)), "3");
  // Had random_between(3, 3) drawn a number, the engine would now be past next.
  EXPECT_EQ(thread_random_engine()(), next);
}

TEST(RandomBetween, DrawsStayInTheHalfOpenRangeAndSpreadEvenly) {
  seed_thread_random(20240301);
  // Swapped bounds must give the same range: 0 can be drawn and 10 cannot, whichever is passed
  // first.
  for (const auto& [a, b] : {std::pair{0.0, 10.0}, std::pair{10.0, 0.0}}) {
    int buckets[10] = {};
    for (int i = 0; i < 20000; ++i) {
      const auto x = random_between(a, b);
      ASSERT_TRUE(x.ok());
      ASSERT_GE(*x, 0.0);
      ASSERT_LT(*x, 10.0);
      // The assertions above keep the truncated value between 0 and 9, so the index stays inside
      // the array.
      ++buckets[static_cast<int>(*x)];
    }
    // 20000 draws over 10 buckets average 2000. The standard deviation is about 42, so a margin of
    // 200 is wide for an even spread.
    for (int count : buckets) EXPECT_NEAR(count, 2000, 200);
  }
}

TEST(RandomBetween, TheSameSeedRepeatsTheDraws) {
  seed_thread_random(99);
  const double first = *random_between(-5, 5);
  seed_thread_random(99);
  EXPECT_EQ(*random_between(-5, 5), first);
}

TEST(RandomBetween, BadBoundsFailWhicheverSideTheyAreOn) {
  // The last two rows fix the order of the checks: the first bound decides, so NaN with infinity
  // is undefined and infinity with NaN is an overflow.
  const std::tuple<double, double, std::string> cases[] = {
      {kNaN, 1, "Evaluation error: Result is undefined (NaN)"},
      {1, kNaN, "Evaluation error: Result is undefined (NaN)"},
      {kInf, 1, "Mathematical overflow occurred"},
      {1, -kInf, "Mathematical overflow occurred"},
      {kNaN, kInf, "Evaluation error: Result is undefined (NaN)"},
      {kInf, kNaN, "Mathematical overflow occurred"},
  };
  for (const auto& [a, b, expected] : cases) {
    EXPECT_EQ(outcome(random_between(a, b)), expected)
        << shortest_double_text(a) << ", " << shortest_double_text(b);
  }
}

TEST(RandomBetween, AnInfiniteWidthIsNoNumber) {
  seed_thread_random(1);
  // Both bounds are finite, but their distance of 2e308 is past the largest double, about 1.8e308.
  // Either error is accepted; a number is not.
  const std::string text = outcome(random_between(-1e308, 1e308));
  EXPECT_TRUE(text == "Mathematical overflow occurred" ||
              text == "Evaluation error: Result is undefined (NaN)")
      << text;
}

TEST(RandomHelpers, IntegersStayInsideTheirInclusiveRanges) {
  seed_thread_random(5);
  // The flags prove that both ends of -2 to 2 are reachable, which range checks alone would not
  // show. With five values and 2000 draws, missing one by chance is practically impossible.
  bool saw_low = false, saw_high = false, saw_true = false, saw_false = false;
  for (int i = 0; i < 2000; ++i) {
    const int64_t n = random_int_inclusive(-2, 2);
    ASSERT_GE(n, -2);
    ASSERT_LE(n, 2);
    saw_low |= n == -2;
    saw_high |= n == 2;
    ASSERT_LT(random_index(3), 3u);
    const uint32_t die = random_u32_inclusive(1, 6);
    ASSERT_GE(die, 1u);
    ASSERT_LE(die, 6u);
    (random_bool() ? saw_true : saw_false) = true;
    const double u = random_unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  EXPECT_TRUE(saw_low && saw_high && saw_true && saw_false);
}

}  // namespace
}  // namespace kiv
