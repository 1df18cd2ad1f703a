// Exact numbers whose parts fit in 64 bits are added, subtracted, multiplied and divided in machine
// words, and integers also take their remainders and powers there; these tables hold that path to the general
// GMP routines: same kind, same value, same text and the same errors, at and around the 64-bit limits and
// across them.

#include <climits>
#include <vector>

#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/small_exact.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

Value big_of(const mpz_class& n) {
  return Value::integer(n);
}
Value rat_of(const mpz_class& num, const mpz_class& den) {
  mpq_class q(num, den);
  q.canonicalize();
  if (q.get_den() == 1) return Value::integer(q.get_num());
  return Value::BigRational{q};
}

const mpz_class kMax = mpz_class(LONG_MAX);
const mpz_class kMin = mpz_class(LONG_MIN);

// Integers and rationals at, inside and just past the 64-bit limits.
std::vector<Value> boundary_operands() {
  const mpz_class two_32 = mpz_class(1) << 32;
  return {
      big(0),
      big(1),
      big(-1),
      big(2),
      big(-2),
      big(7),
      big(3037000499),   // the largest square that fits
      big(-3037000500),  // its negative neighbour squared does not
      big_of(two_32),
      big_of(kMax),
      big_of(kMax - 1),
      big_of(kMin),
      big_of(kMin + 1),
      big_of(kMax + 1),
      big_of(kMin - 1),
      big_of(kMax * kMax),
      rat(1, 3),
      rat(-1, 3),
      rat(5, 2),
      rat(1, LONG_MAX),
      rat(-1, LONG_MAX),
      rat(LONG_MAX, 2),
      rat(LONG_MAX - 1, LONG_MAX),
      rat_of(kMin, kMax),
      rat_of(kMin + 1, kMax - 1),
      rat_of(mpz_class(1), kMax + 2),      // denominator just past 64 bits
      rat_of(kMax + 2, mpz_class(3)),      // numerator just past 64 bits
      rat_of(two_32 + 1, two_32 * 3 + 2),  // cross products overflow, the result fits
  };
}

// What the general routines answer for the same operands.
EvalResult general_answer(BinaryOp op, const Value& left, const Value& right) {
  const auto* a = left.get_if<Value::BigInteger>();
  const auto* b = right.get_if<Value::BigInteger>();
  if (a && b) return bigint_arithmetic(op, a->value(), b->value());
  auto rational = [](const Value& v) {
    if (const auto* n = v.get_if<Value::BigInteger>()) return mpq_class(n->value());
    return v.as<Value::BigRational>().value();
  };
  return *bigrat_arithmetic(op, rational(left), rational(right));
}

TEST(SmallExactNumbers, EveryPairAgreesWithTheGeneralRoutines) {
  const EngineConfig settings = default_settings();
  const Evaluator ev = evaluator_with(settings);
  const std::vector<Value> operands = boundary_operands();
  size_t answered_in_words = 0;
  for (const BinaryOp op : {Add, Sub, Mul, Div, Mod, Pow}) {
    for (const Value& left : operands) {
      for (const Value& right : operands) {
        // A power of ratios may leave the exact numbers; the integers' powers are compared here.
        if (op == Pow && (!left.is<Value::BigInteger>() || !right.is<Value::BigInteger>())) continue;
        const EvalResult want = general_answer(op, left, right);
        const EvalResult got = apply_binary_op(Value(left), op, Value(right), ev);
        SCOPED_TRACE(format_value(left, settings) + " " + std::string(binary_op_text(op)) + " " +
                     format_value(right, settings));
        ASSERT_EQ(got.ok(), want.ok()) << describe(got, settings) << " vs " << describe(want, settings);
        EXPECT_EQ(describe(got, settings), describe(want, settings));
        if (got.ok()) {
          EXPECT_TRUE(value_eq(*got, *want));
        }
        if (small_exact_arithmetic(op, left, right)) ++answered_in_words;
      }
    }
  }
  // Most pairs are answered without GMP's general routines; the rest fall back to them.
  EXPECT_GT(answered_in_words, 1000u);
}

TEST(SmallExactNumbers, OnlyFittingOperandsAndTheSixOperatorsTakeTheWordPath) {
  EXPECT_TRUE(small_exact_arithmetic(Add, big(1), rat(1, 3)));
  EXPECT_FALSE(small_exact_arithmetic(Add, big_of(kMax + 1), big(1)));
  EXPECT_FALSE(small_exact_arithmetic(Add, big_of(kMax), big(1)));  // the sum needs 64 bits and a sign
  EXPECT_FALSE(small_exact_arithmetic(Sub, big_of(kMin), big(1)));
  EXPECT_FALSE(small_exact_arithmetic(Mul, big(-1), big_of(kMin)));  // -(-2^63)
  EXPECT_FALSE(small_exact_arithmetic(Div, big(1), big(0)));         // the general routine says why
  EXPECT_TRUE(small_exact_arithmetic(Mod, big(-7), big(2)));
  EXPECT_TRUE(small_exact_arithmetic(Pow, big(7), big(2)));
  EXPECT_FALSE(small_exact_arithmetic(Mod, big(7), big(0)));     // the general routine says why
  EXPECT_FALSE(small_exact_arithmetic(Mod, rat(1, 3), big(2)));  // a ratio's remainder is GMP's
  EXPECT_FALSE(small_exact_arithmetic(Pow, big(2), big(-1)));    // a ratio
  EXPECT_FALSE(small_exact_arithmetic(Pow, big(2), big(63)));    // 2^63 needs 64 bits and a sign
  EXPECT_FALSE(small_exact_arithmetic(Pow, big(1), big(64)));    // beyond the multiplied-out exponents
  EXPECT_FALSE(small_exact_arithmetic(Pow, big(7), rat(1, 2)));
  EXPECT_FALSE(small_exact_arithmetic(Add, num(1), big(1)));
}

TEST(SmallExactNumbers, ResultsCrossTheLimitsInBothDirections) {
  expect_binary({
      {"max + 1", big_of(kMax), Add, big(1), big_of(kMax + 1)},
      {"min - 1", big_of(kMin), Sub, big(1), big_of(kMin - 1)},
      {"min / -1", big_of(kMin), Div, big(-1), big_of(kMax + 1)},
      {"min * -1", big_of(kMin), Mul, big(-1), big_of(kMax + 1)},
      {"max * max", big_of(kMax), Mul, big_of(kMax), big_of(kMax * kMax)},
      {"(max + 1) - 1", big_of(kMax + 1), Sub, big(1), big_of(kMax)},
      {"(max*max) / max", big_of(kMax * kMax), Div, big_of(kMax), big_of(kMax)},
      {"1/max + 1/max", rat(1, LONG_MAX), Add, rat(1, LONG_MAX), rat(2, LONG_MAX)},
      {"1/max * 1/2", rat(1, LONG_MAX), Mul, rat(1, 2), rat_of(mpz_class(1), kMax * 2)},
      {"1/3 + 2/3", rat(1, 3), Add, rat(2, 3), big(1)},
      {"1/3 / 0", rat(1, 3), Div, big(0), fails("Cannot divide by zero")},
      {"0 / 0", big(0), Div, big(0), fails("Cannot divide by zero")},
      {"6 / 4", big(6), Div, big(4), rat(3, 2)},
      {"-6 / 4", big(-6), Div, big(4), rat(-3, 2)},
      {"6 / -4", big(6), Div, big(-4), rat(-3, 2)},
      {"-7 mod 2", big(-7), Mod, big(2), big(-1)},
      {"7 mod -2", big(7), Mod, big(-2), big(1)},
      {"max mod -1", big_of(kMax), Mod, big(-1), big(0)},
      {"5 mod 0", big(5), Mod, big(0), fails("Cannot divide by zero")},
      {"2 ^ 62", big(2), Pow, big(62), big_of(mpz_class(1) << 62)},
      {"-2 ^ 63", big(-2), Pow, big(63), big_of(kMin)},
      {"2 ^ 63", big(2), Pow, big(63), big_of(kMax + 1)},
      {"0 ^ 0", big(0), Pow, big(0), big(1)},
      {"-1 ^ 63", big(-1), Pow, big(63), big(-1)},
      {"2 ^ -2", big(2), Pow, big(-2), rat(1, 4)},
      {"0 ^ -1", big(0), Pow, big(-1), fails("Cannot divide by zero")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
