/*
 * Checks three conversions between numeric forms: normalize_exact turns a constant expression into
 * a plain value, bigint_to_value picks a double or an exact integer, and value_to_symbolic lifts a
 * value into an expression. The tables centre on the limits where the resulting form changes. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/values/numeric_views.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

struct NormalizeCase {
  std::string what;
  SymExpr expr;
  Value expected;
};

// A whole float becomes an exact integer only below a magnitude of 1e15: -999999999999999
// converts, 1e15 does not. The NaN row can pass only if same_value counts two NaNs as equal, which
// a plain == does not.
TEST(NormalizeExact, ConstantsBecomePlainExactValues) {
  const SymExpr sum = SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1));
  const std::vector<NormalizeCase> cases = {
      {"float 3.0", SymExpr::number(3.0), integer(3)},
      {"float -999999999999999", SymExpr::number(-999999999999999.0), integer(mpz_class("-999999999999999"))},
      {"float 1e15 stays a number", SymExpr::number(1e15), Value::number(1e15)},
      {"float 2.5 stays a number", SymExpr::number(2.5), Value::number(2.5)},
      {"float infinity stays a number", SymExpr::number(kInf), Value::number(kInf)},
      {"float NaN stays a number", SymExpr::number(kNaN), Value::number(kNaN)},
      {"rational 1/2", SymExpr::rational(ratio(1, 2)), rational(ratio(1, 2))},
      {"rational 4/1", SymExpr::rational(ratio(4, 1)), integer(4)},
      {"variable x", SymExpr::var("x"), SymExpr::var("x")},
      {"x + 1", sum, sum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_value(normalize_exact(c.expr), c.expected));
  }
}

struct BigintValueCase {
  std::string what;
  mpz_class n;
  Value expected;
};

// 2^53 + 1 is the first positive integer a double cannot hold; it would round to 2^53, so from
// there on the exact form is needed. The limit itself still becomes a double, with either sign.
TEST(BigintToValue, NumbersUpToTwoToThe53AreExactDoubles) {
  const mpz_class limit = pow2(53);
  const std::vector<BigintValueCase> cases = {
      {"0", 0, Value::number(0)},
      {"2^53", limit, Value::number(9007199254740992.0)},
      {"-2^53", -limit, Value::number(-9007199254740992.0)},
      {"2^53 + 1", limit + 1, integer(limit + 1)},
      {"-(2^53 + 1)", -(limit + 1), integer(-(limit + 1))},
      {"2^100", pow2(100), integer(pow2(100))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_value(bigint_to_value(c.n), c.expected));
  }
}

struct LiftCase {
  std::string what;
  Value value;
  std::optional<mpq_class> rational;  // the leaf expected; none: no symbolic form
};

// A double lifts to the fraction its bits stand for, so 0.1 becomes 3602879701896397 / 2^55 and
// not 1/10. Fractions, percentages, scientific and based values have no lift, although each holds
// a number.
TEST(ValueToSymbolic, NumbersLiftToTheirExactBinaryValue) {
  mpz_class ten_to_20;
  // 10^20 does not fit in 64 bits, so GMP computes the power.
  mpz_ui_pow_ui(ten_to_20.get_mpz_t(), 10, 20);
  const std::vector<LiftCase> cases = {
      {"0.1 is not 1/10", Value::number(0.1), mpq_class(mpz_class("3602879701896397"), pow2(55))},
      {"0.5", Value::number(0.5), ratio(1, 2)},
      {"1e20", Value::number(1e20), mpq_class(ten_to_20)},
      {"-3", Value::number(-3), ratio(-3, 1)},
      {"minus zero", Value::number(-0.0), ratio(0, 1)},
      {"big integer", integer(pow2(90)), mpq_class(pow2(90))},
      {"big rational", rational(ratio(-2, 3)), ratio(-2, 3)},
      {"infinity", Value::number(kInf), std::nullopt},
      {"NaN", Value::number(kNaN), std::nullopt},
      {"complex with an infinite part", Value::Complex{1, kInf}, std::nullopt},
      {"hex 0xff", based(255, IntegerForm::Hex), std::nullopt},
      {"scientific", Value::Scientific{2}, std::nullopt},
      {"percentage", percent(50), std::nullopt},
      {"fraction", Value::Fraction{1, 2}, std::nullopt},
      {"text", Value::text("1"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto lifted = value_to_symbolic(c.value);
    ASSERT_EQ(lifted.has_value(), c.rational.has_value());
    // Both sides agree on presence by now, so past this line c.rational holds a value to compare
    // with.
    if (!lifted) continue;
    ASSERT_EQ(lifted->kind(), SymKind::Rational);
    EXPECT_EQ(lifted->rational_value(), *c.rational) << lifted->rational_value().get_str();
  }
}

// The tree contains a variable, so no rational leaf could stand for it; the lift has to return the
// whole expression.
TEST(ValueToSymbolic, ASymbolicValueLiftsToACopyOfItsTree) {
  const SymExpr tree = SymExpr::binary(SymKind::Mul, SymExpr::integer(2), SymExpr::var("x"));
  auto lifted = value_to_symbolic(Value(tree));
  ASSERT_TRUE(lifted.has_value());
  EXPECT_TRUE(symbolic_node_eq(*lifted, tree));
}

}  // namespace
}  // namespace kiv
