/*
 * Checks complex arithmetic and elementary functions that return either a finite value or an
 * error. Cases with exact results or errors are compared as text, while results that go through pi
 * or roots are compared within a small tolerance. Several rows fix which error wins when more than
 * one could apply, so the order of the checks inside the functions is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/text/number_text.h"
#include "math_support.h"

namespace kiv {
namespace {

using namespace math_test;
using math_test::outcome;

std::string text(Complex z) {
  return shortest_double_text(z.re) + ", " + shortest_double_text(z.im);
}

// Gives values and errors one form, so a single comparison covers both.
std::string outcome(const Result<Complex>& result) {
  return result.ok() ? text(*result) : eval_error_display(result.error());
}

// The parts are tested in order, not by kind of fault: an infinite real part reports overflow even
// when the imaginary part is NaN.
TEST(GuardedComplex, ConstructorTestsTheRealPartFirstAndNaNBeforeInfinity) {
  const std::tuple<double, double, std::string> cases[] = {
      {1, -2, "1, -2"},      {kNaN, kInf, kUndefined}, {kInf, kNaN, kOverflow},
      {1, kNaN, kUndefined}, {-kInf, 0, kOverflow},    {0, -kInf, kOverflow},
  };
  for (const auto& [re, im, expected] : cases) {
    EXPECT_EQ(outcome(complex_new_checked(re, im)), expected)
        << shortest_double_text(re) << ", " << shortest_double_text(im);
  }
}

using BinaryOp = std::function<Result<Complex>(Complex, Complex)>;

struct BinaryCase {
  const char* name;
  BinaryOp op;
  Complex z, w;
  std::string expected;
};

// In the product of (1e300, 1e300) and (1e10, -1e10) the real part is infinite and the imaginary
// part is infinity minus infinity, a NaN. The real part is tested first, so the error is overflow.
TEST(GuardedComplex, ArithmeticIsExactWhereTheDoublesAre) {
  // Two divisions fail because the divisor's square leaves a double's range: 1e200 squared
  // overflows and 1e-200 squared becomes zero. The power 0^0 gives 1 although ln of zero is
  // refused.
  const BinaryCase cases[] = {
      {"add", complex_add, {1, 2}, {3, -5}, "4, -3"},
      {"add", complex_add, {1e308, 0}, {1e308, 0}, kOverflow},
      {"add", complex_add, {0, 1e308}, {0, 1e308}, kOverflow},
      {"sub", complex_sub, {1, 2}, {3, -5}, "-2, 7"},
      {"mul", complex_mul, {1, 2}, {3, 4}, "-5, 10"},
      {"mul", complex_mul, {0, 1}, {0, 1}, "-1, 0"},
      {"mul", complex_mul, {1e200, 0}, {1e200, 0}, kOverflow},
      {"mul", complex_mul, {1e300, 1e300}, {1e10, -1e10}, kOverflow},
      {"div", complex_div, {-5, 10}, {3, 4}, "1, 2"},
      {"div", complex_div, {1, 0}, {0, 1}, "0, -1"},
      {"div", complex_div, {1, 1}, {0, 0}, kDivByZero},
      {"div", complex_div, {1, 1}, {0, -0.0}, kDivByZero},
      {"div", complex_div, {1e200, 0}, {1e200, 0}, kOverflow},
      {"div", complex_div, {1, 0}, {1e-200, 0}, kDivByZero},
      {"pow", complex_pow, {0, 0}, {0, 0}, "1, 0"},
      {"pow", complex_pow, {0, 0}, {-1, 0}, "0, 0"},
      {"pow", complex_pow, {0, 0}, {2, 3}, "0, 0"},
  };
  for (const BinaryCase& c : cases) {
    EXPECT_EQ(outcome(c.op(c.z, c.w)), c.expected) << c.name << "(" << text(c.z) << "; " << text(c.w) << ")";
  }
}

using UnaryOp = std::function<Result<Complex>(Complex)>;

struct NearCase {
  const char* name;
  UnaryOp op;
  Complex z;
  Complex expected;
};

TEST(GuardedComplex, ElementaryFunctionsFollowThePrincipalBranch) {
  const double pi = std::numbers::pi;
  // The signs fix the branch: ln(-1) is +pi i and sqrt(-4) is +2i. At 2, past the end of the real
  // range, asin and acos have opposite imaginary parts, so their sum is still pi/2.
  const NearCase cases[] = {
      {"ln", complex_ln, {-1, 0}, {0, pi}},
      {"ln", complex_ln, {0, 1}, {0, pi / 2}},
      {"exp", complex_exp, {0, pi}, {-1, 0}},
      {"exp", complex_exp, {1, 0}, {std::numbers::e, 0}},
      {"sqrt", complex_sqrt, {-4, 0}, {0, 2}},
      {"sqrt", complex_sqrt, {0, 2}, {1, 1}},
      {"sin", complex_sin, {0, 1}, {0, std::sinh(1.0)}},
      {"cos", complex_cos, {0, 1}, {std::cosh(1.0), 0}},
      {"cos", complex_cos, {pi, 0}, {-1, 0}},
      {"tan", complex_tan, {pi / 4, 0}, {1, 0}},
      {"sinh", complex_sinh, {1, 0}, {std::sinh(1.0), 0}},
      {"cosh", complex_cosh, {0, pi}, {-1, 0}},
      {"tanh", complex_tanh, {0, pi / 4}, {0, 1}},
      {"asin", complex_asin, {2, 0}, {pi / 2, -std::log(2 + std::sqrt(3.0))}},
      {"asin", complex_asin, {0.5, 0}, {pi / 6, 0}},
      {"acos", complex_acos, {0.5, 0}, {pi / 3, 0}},
      {"acos", complex_acos, {2, 0}, {0, std::log(2 + std::sqrt(3.0))}},
      {"atan", complex_atan, {1, 0}, {pi / 4, 0}},
      {"atan", complex_atan, {0, 0.5}, {0, std::atanh(0.5)}},
  };
  for (const NearCase& c : cases) {
    const auto result = c.op(c.z);
    // Reading the value of a failed result must not happen, so the test ends here.
    ASSERT_TRUE(result.ok()) << c.name << "(" << text(c.z) << ")";
    // The tolerance is absolute because many expected parts are 0, where a double for pi leaves a
    // tiny rest.
    EXPECT_NEAR(result->re, c.expected.re, 1e-12) << c.name << "(" << text(c.z) << ")";
    EXPECT_NEAR(result->im, c.expected.im, 1e-12) << c.name << "(" << text(c.z) << ")";
  }
}

TEST(GuardedComplex, PowerOfANegativeBaseIsThePrincipalRoot) {
  // The principal cube root of -8 has size 2 and angle pi/3, which is 1 + sqrt(3)i and not the
  // real root -2.
  const auto root = complex_pow({-8, 0}, {1.0 / 3, 0});
  ASSERT_TRUE(root.ok());
  EXPECT_NEAR(root->re, 1, 1e-12);
  EXPECT_NEAR(root->im, std::sqrt(3.0), 1e-12);
  const auto square = complex_pow({0, 1}, {2, 0});
  ASSERT_TRUE(square.ok());
  EXPECT_NEAR(square->re, -1, 1e-12);
  EXPECT_NEAR(square->im, 0, 1e-12);
}

struct FailureCase {
  const char* name;
  UnaryOp op;
  Complex z;
  std::string expected;
};

// For sin(1000i) the real part would be 0 times an infinite cosh, a NaN, yet overflow is expected
// and not undefined. The tan of 1000i is refused too, although its true value is close to i. The
// atan of i is a pole and counts as division by zero.
TEST(GuardedComplex, ElementaryFunctionsRefuseWhatOverflowsOrIsUndefined) {
  const FailureCase cases[] = {
      {"ln", complex_ln, {0, 0}, "Evaluation error: Cannot take ln of zero"},
      {"exp", complex_exp, {1000, 0}, kOverflow},
      {"sin", complex_sin, {0, 1000}, kOverflow},
      {"sin", complex_sin, {1, 1000}, kOverflow},
      {"cos", complex_cos, {0, 1000}, kOverflow},
      {"sinh", complex_sinh, {1000, 0}, kOverflow},
      {"cosh", complex_cosh, {1000, 0}, kOverflow},
      {"tan", complex_tan, {0, 1000}, kOverflow},
      {"atan", complex_atan, {0, 1}, kDivByZero},
      {"pow",
       [](Complex z) {
         // Fixes the exponent so that the power fits the one-argument form; 10^1000 is far above
         // the largest double, about 1.8e308.
         return complex_pow(z, {1000, 0});
       },
       {10, 0},
       kOverflow},
  };
  for (const FailureCase& c : cases) {
    EXPECT_EQ(outcome(c.op(c.z)), c.expected) << c.name << "(" << text(c.z) << ")";
  }
}

// Underflow is no error, unlike overflow: e^-1000 rounds to 0.
TEST(GuardedComplex, ExpOfAVeryNegativeRealPartIsZero) {
  EXPECT_EQ(outcome(complex_exp({-1000, 0})), "0, 0");
}

TEST(GuardedComplex, PolarConstructorChecksRadiusThenAngle) {
  const auto z = complex_from_polar(2, std::numbers::pi / 2);
  ASSERT_TRUE(z.ok());
  // The double nearest pi/2 is not exact, so its cosine leaves about 1e-16, while its sine rounds
  // to 1 and makes the imaginary part exactly 2.
  EXPECT_NEAR(z->re, 0, 1e-15);
  EXPECT_EQ(z->im, 2);
  // The NaN radius decides before the infinite angle is looked at. With a finite radius, the
  // infinite angle reports overflow.
  EXPECT_EQ(outcome(complex_from_polar(kNaN, kInf)), kUndefined);
  EXPECT_EQ(outcome(complex_from_polar(1, kInf)), kOverflow);
  EXPECT_EQ(outcome(complex_from_polar(kInf, 0)), kOverflow);
}

}  // namespace
}  // namespace kiv
