/*
 * Runs doubles through the guarded arithmetic functions and compares what comes back as text.
 * outcome() turns a Result into a single string, either the shortest text of the value or the
 * displayed error, so a table can hold successes and failures side by side. The tests share no
 * state, so rows can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/text/number_text.h"
#include "math_support.h"

namespace kiv {
namespace {

using namespace math_test;
using math_test::outcome;

using RealOp = std::function<Result<double>(double, double)>;

// op is a std::function so that one loop can drive all five binary operations. expected holds
// either a number's shortest text or one of the error constants from math_support.h.
struct RealCase {
  const char* name;
  RealOp op;
  double a, b;
  std::string expected;
};

TEST(GuardedReals, FiniteResultsPassAndOthersBecomeErrors) {
  // NaN results are undefined and infinite ones are overflow: Inf + -Inf is NaN, while 1e308 +
  // 1e308 is infinite. The zero divisor is tested before the operands, so NaN / 0 is still a
  // division by zero. pow(0, -1) counts as overflow because the power itself is infinite. A
  // remainder takes the sign of the dividend: -7 rem 3 is -1, and 7 rem -3 is 1.
  const RealCase cases[] = {
      {"add", checked_add, 0.1, 0.2, "0.30000000000000004"},
      {"add", checked_add, 1e308, 1e308, kOverflow},
      {"add", checked_add, kInf, -kInf, kUndefined},
      {"add", checked_add, kNaN, 1, kUndefined},
      {"sub", checked_sub, -1e308, 1e308, kOverflow},
      {"sub", checked_sub, 5, 7, "-2"},
      {"mul", checked_mul, 1e200, 1e200, kOverflow},
      {"mul", checked_mul, 0, kInf, kUndefined},
      {"mul", checked_mul, -3, 2.5, "-7.5"},
      {"div", checked_div, 1, 0, kDivByZero},
      {"div", checked_div, 1, -0.0, kDivByZero},
      {"div", checked_div, 0, 0, kDivByZero},
      {"div", checked_div, kNaN, 0, kDivByZero},
      {"div", checked_div, 1, kNaN, kUndefined},
      {"div", checked_div, 1e308, 1e-10, kOverflow},
      {"div", checked_div, 7, 2, "3.5"},
      {"rem", checked_rem, 7, 3, "1"},
      {"rem", checked_rem, -7, 3, "-1"},
      {"rem", checked_rem, 7, -3, "1"},
      {"rem", checked_rem, 5.5, 2, "1.5"},
      {"rem", checked_rem, 1, 0, kDivByZero},
      {"rem", checked_rem, kInf, 2, kUndefined},
      {"pow", checked_pow, 2, 10, "1024"},
      {"pow", checked_pow, 0, -1, kOverflow},
      {"pow", checked_pow, -8, 1.0 / 3, kUndefined},
      {"pow", checked_pow, 10, 400, kOverflow},
      {"pow", checked_pow, -2, 3, "-8"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(outcome(c.op(c.a, c.b)), c.expected)
        << c.name << "(" << shortest_double_text(c.a) << ", " << shortest_double_text(c.b) << ")";
  }
}

TEST(GuardedReals, SquareRootForgivesRoundingNoiseBelowZero) {
  // Inputs down to -1e-12 count as zero, and -0.5 is a real negative. Negative zero must print as
  // "0", without a sign. Minus infinity is reported as a negative number, not as overflow.
  const std::pair<double, std::string> cases[] = {
      {16, "4"},
      {2, "1.4142135623730951"},
      {0, "0"},
      {-0.0, "0"},
      {-1e-13, "0"},
      {-1e-12, "0"},
      {-0.5, "Evaluation error: Cannot take square root of negative number"},
      {kNaN, kUndefined},
      {kInf, kOverflow},
      {-kInf, "Evaluation error: Cannot take square root of negative number"},
  };
  for (const auto& [x, expected] : cases)
    EXPECT_EQ(outcome(checked_sqrt(x)), expected) << shortest_double_text(x);
}

}  // namespace
}  // namespace kiv
