/*
 * Checks arithmetic on each kind of number and on mixtures of them: doubles, exact integers and
 * rationals, small fractions, complex numbers, integers with a written base and scientific
 * numbers. Most tests are tables in which the kind of the expected value counts as much as its
 * size, because the operators move between kinds as a result stops being whole, leaves a double's
 * range or meets a less exact operand. Where a double cannot state the expected value, it is built
 * with GMP, apart from the code under test.
 */
#include <cmath>
#include <limits>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/big_convert.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

// The remainder belongs to a quotient cut towards zero: -7 is -3 * 2 - 1, hence -1 and not 1. An
// undefined result is reported as an error, not returned as a NaN value.
TEST(NumberArithmetic, DoublesUseGuardedOperations) {
  expect_binary({
      {"sum", num(1.5), Add, num(2.25), num(3.75)},
      {"difference", num(1), Sub, num(3), num(-2)},
      {"quotient", num(7), Div, num(2), num(3.5)},
      {"remainder takes the sign of the dividend", num(-7), Mod, num(2), num(-1)},
      {"division by zero", num(1), Div, num(0), fails("Cannot divide by zero")},
      {"remainder by zero", num(1), Mod, num(0), fails("Cannot divide by zero")},
      {"infinite minus infinite is undefined", num(INFINITY), Sub, num(INFINITY),
       says("Result is undefined (NaN)")},
  });
}

// The exact value of a step past a double's range, rounded once to a double's 53 bits.
Value rounded_past_range(const mpq_class& exact) {
  return Value(number_of_rational(exact));
}

// Raises numerator and denominator separately. With a base in lowest terms the two powers share no
// factor either, so the result needs no canonicalize call.
mpq_class power_of(const mpq_class& base, unsigned long n) {
  mpz_class top, bottom;
  mpz_pow_ui(top.get_mpz_t(), base.get_num_mpz_t(), n);
  mpz_pow_ui(bottom.get_mpz_t(), base.get_den_mpz_t(), n);
  return mpq_class(top, bottom);
}

// A step whose result passes 10^308 or falls under 10^-308 keeps its value, as MPFR computes it at
// the same 53 bits: never an overflow, a zero or a subnormal's few digits.
TEST(NumberArithmetic, StepsPastADoublesRangeKeepTheirValue) {
  // About 1.01e304, which a double holds, while its square does not fit. Times 1e4 and 1.7e4 it
  // gives about 1.01e308 and 1.72e308, each still in range, but their sum of about 2.7e308 is past
  // the largest double, near 1.8e308.
  const double e700 = std::exp(700.0);
  // At the low end, 1e-160 * 3e-160 is 3e-320, which a double could keep only as a subnormal with
  // about 13 significant bits; the expected value has all 53. The last row makes sure that a true
  // zero stays a plain 0 and is not mistaken for a result that fell under the range.
  expect_binary({
      {"fractional product past the range", num(1e308), Mul, num(10.5),
       rounded_past_range(bigrat_from_double(1e308) * mpq_class(21, 2))},
      {"computed whole floats past the range", num(e700), Mul, num(e700),
       rounded_past_range(bigrat_from_double(e700) * bigrat_from_double(e700))},
      {"a computed whole float past the range plus a small one", num(e700 * 1e4), Add, num(e700 * 1.7e4),
       rounded_past_range(bigrat_from_double(e700 * 1e4) + bigrat_from_double(e700 * 1.7e4))},
      {"product under the range", num(1e-300), Mul, num(1e-300),
       rounded_past_range(bigrat_from_double(1e-300) * bigrat_from_double(1e-300))},
      {"quotient under the range", num(3e-300), Div, num(1e100),
       rounded_past_range(bigrat_from_double(3e-300) / bigrat_from_double(1e100))},
      {"subnormal product keeps every bit", num(1e-160), Mul, num(3e-160),
       rounded_past_range(bigrat_from_double(1e-160) * bigrat_from_double(3e-160))},
      {"fractional base's power past the range", num(1.5), Pow, num(5000),
       rounded_past_range(power_of(mpq_class(3, 2), 5000))},
      {"a difference that cancels is zero", num(0.1), Sub, num(0.1), num(0)},
  });
}

// Each double counts as the whole number of its shortest round-trip digits: the rest of its binary
// value is noise, not digits to compute with.
TEST(NumberArithmetic, WholeDoublesThatOverflowAreComputedExactly) {
  // Builds the power as a GMP integer, because the double written 1e308 is not exactly 10^308.
  const auto ten_to = [](unsigned long p) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, p);
    return power;
  };
  // In the last row 1.7e308 reads as 17 * 10^307 and 1e308 as 10 * 10^307, which add up to 27 *
  // 10^307. Working from the binary values instead would leave stray digits far down and fail the
  // row.
  expect_binary({
      {"1e308 + 1e308", num(1e308), Add, num(1e308), Value::integer(ten_to(308) * 2)},
      {"-1e308 - 1e308", num(-1e308), Sub, num(1e308), Value::integer(ten_to(308) * -2)},
      {"1e300 * 1e300", num(1e300), Mul, num(1e300), Value::integer(ten_to(600))},
      {"1e307 * 100", num(1e307), Mul, num(100), Value::integer(ten_to(309))},
      {"1.7e308 + 1e308", num(1.7e308), Add, num(1e308), Value::integer(ten_to(307) * 27)},
  });
}

// The kind of the result depends on the exponent as well as on the size: 1^60 becomes an exact
// integer although 1 fits a double, while (-8)^2 stays the double 64. 2^53 is still a double and
// 2^54 is exact. Zero to a negative power is an overflow here, whereas exact numbers report a
// division by zero.
TEST(NumberArithmetic, PowersOfDoubles) {
  expect_binary({
      {"2^53 still fits a double", num(2), Pow, num(53), num(9007199254740992.0)},
      {"2^54 is exact", num(2), Pow, num(54), pow_of(2, 54)},
      {"3^60 is exact", num(3), Pow, num(60), pow_of(3, 60)},
      {"10^400 is exact", num(10), Pow, num(400), pow_of(10, 400)},
      {"1^60 counts as a large exponent", num(1), Pow, num(60), big(1)},
      {"exponent above the limit", num(2), Pow, num(100001),
       says("Exponent 100001 exceeds safe maximum exponent (100000)")},
      {"negative base, whole exponent", num(-8), Pow, num(2), num(64)},
      {"0^0", num(0), Pow, num(0), num(1)},
      {"0^-1 overflows", num(0), Pow, num(-1), fails("Mathematical overflow occurred")},
      {"square root of 2.25", num(2.25), Pow, num(0.5), num(1.5)},
  });
}

// The principal root is expected, not the real root -2: the size is 2 and the angle 60 degrees,
// which gives 1 + 1.732i. The comparison needs a tolerance because 1.0 / 3 is itself rounded.
TEST(NumberArithmetic, NegativeBaseWithFractionalExponentIsComplex) {
  const Evaluator ev = evaluator_with(default_settings());
  auto cube_root = apply_binary_op(num(-8), Pow, num(1.0 / 3), ev);
  ASSERT_TRUE(cube_root.ok());
  ASSERT_TRUE(cube_root->is<Value::Complex>());
  EXPECT_NEAR(cube_root->as<Value::Complex>().re, 1.0, 1e-12);
  EXPECT_NEAR(cube_root->as<Value::Complex>().im, std::sqrt(3.0), 1e-12);
  // A power under a double's range keeps its size: (-10^-300)^1.5 is -10^-450·i, its real part a
  // ball about zero.
  auto vanishing = apply_binary_op(num(-1e-300), Pow, num(1.5), ev);
  ASSERT_TRUE(vanishing.ok());
  // The check goes through the formatted text because 1e-450 is below anything a double can hold
  // and would read as 0.
  EXPECT_EQ(describe(vanishing, default_settings()), "Complex \"≈ -1.0000e-450i\"");
}

// A division stays an integer only when it comes out even; otherwise it becomes a reduced
// rational, so 6 / -4 is -3/2. The remainder follows the sign of the dividend, as with doubles: 7
// mod -2 is 1 and -7 mod 2 is -1.
TEST(ExactArithmetic, IntegersStayExact) {
  expect_binary({
      {"sum", big(2), Add, big(3), big(5)},
      {"product beyond 64 bits", pow_of(10, 30), Mul, pow_of(10, 30), pow_of(10, 60)},
      {"even quotient", big(8), Div, big(2), big(4)},
      {"inexact quotient is rational", big(7), Div, big(2), rat(7, 2)},
      {"quotient reduced", big(6), Div, big(-4), rat(-3, 2)},
      {"remainder by positive", big(7), Mod, big(-2), big(1)},
      {"remainder of negative", big(-7), Mod, big(2), big(-1)},
      {"divide by zero", big(5), Div, big(0), fails("Cannot divide by zero")},
      {"remainder by zero", big(5), Mod, big(0), fails("Cannot divide by zero")},
  });
}

// The checks run in a fixed order: an exponent as large as 2^32 has its own message, which differs
// by sign, then comes the limit of 100000, and only then the zero base. That is why 0^-100001
// reports the limit and 0^-1 a division by zero. A negative power that comes out whole, such as
// (-1)^-3, is an integer again.
TEST(ExactArithmetic, IntegerPowers) {
  expect_binary({
      {"negative exponent", big(2), Pow, big(-3), rat(1, 8)},
      {"negative exponent of -1", big(-1), Pow, big(-3), big(-1)},
      {"0^0", big(0), Pow, big(0), big(1)},
      {"exponent of 2^32", big(2), Pow, pow_of(2, 32), says("Exponent too large for power operation")},
      {"exponent of -2^32", big(2), Pow, Value::integer(-(mpz_class(1) << 32)),
       says("Negative power exponent too large")},
      {"zero to a negative power", big(0), Pow, big(-1), fails("Cannot divide by zero")},
      {"limit before zero", big(0), Pow, big(-100001),
       says("Exponent 100001 exceeds safe maximum exponent (100000)")},
      {"exponent above the limit", big(2), Pow, big(100001),
       says("Exponent 100001 exceeds safe maximum exponent (100000)")},
  });
}

// A rational result that turns out whole becomes an integer, as in 1/2 + 1/2. Fractional exponents
// are tried as exact roots first: 8^(2/3) takes the cube root 2 and squares it to 4, while the
// root of 1/2 has no exact form and falls back to a double. The remainder cuts the quotient
// towards zero, so -15/2 is -3 * 2 - 3/2. The exponent 2^31 is one past the largest signed 32-bit
// integer.
TEST(ExactArithmetic, Rationals) {
  expect_binary({
      {"sum", rat(1, 3), Add, rat(1, 6), rat(1, 2)},
      {"sum to a whole number", rat(1, 2), Add, rat(1, 2), big(1)},
      {"quotient", rat(1, 2), Div, rat(1, 4), big(2)},
      {"divide by zero", rat(1, 2), Div, Value::BigRational{mpq_class(0)}, fails("Cannot divide by zero")},
      {"square", rat(3, 2), Pow, big(2), rat(9, 4)},
      {"negative exponent inverts", rat(1, 2), Pow, big(-2), big(4)},
      {"negative exponent of a negative base", rat(-2, 3), Pow, big(-3), rat(-27, 8)},
      {"zero to a negative power", Value::BigRational{mpq_class(0)}, Pow, big(-2),
       fails("Cannot divide by zero")},
      {"exponent outside 32 bits", rat(1, 2), Pow, pow_of(2, 31), says("Exponent too large")},
      {"fractional exponent without an exact root goes to doubles", rat(1, 2), Pow, rat(1, 2),
       num(0.7071067811865476)},
      {"fractional exponent with an exact root stays exact", rat(1, 4), Pow, rat(1, 2), rat(1, 2)},
      {"root and power", big(8), Pow, rat(2, 3), big(4)},
      {"remainder truncates toward zero", rat(1, 2), Mod, rat(1, 3), rat(1, 6)},
      {"remainder has the dividend's sign", rat(-15, 2), Mod, big(2), rat(-3, 2)},
      {"remainder by zero", rat(1, 2), Mod, big(0), fails("Cannot divide by zero")},
      {"bitwise refused", rat(1, 2), BitAnd, rat(1, 3),
       says("Unsupported operator 'BitAnd' on rational fractions")},
      {"with an integer stays exact", rat(1, 2), Add, big(1), rat(3, 2)},
      {"integer first stays exact", big(1), Sub, rat(1, 2), rat(1, 2)},
  });
}

TEST(ExactArithmetic, LargeRationalPowerIsExact) {
  const Evaluator ev = evaluator_with(default_settings());
  auto r = apply_binary_op(rat(3, 2), Pow, big(5000), ev);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->is<Value::BigRational>());
  mpz_class three, two;
  mpz_ui_pow_ui(three.get_mpz_t(), 3, 5000);
  mpz_ui_pow_ui(two.get_mpz_t(), 2, 5000);
  // Powers of 3 and 2 share no factor, so the expected fraction is already in lowest terms and can
  // be compared directly.
  EXPECT_EQ(r->as<Value::BigRational>().value(), mpq_class(three, two));
}

// One double is enough to make the result a double, on either side of the operator. The operands
// are sums of powers of two, so the expected values are free of rounding.
TEST(ExactArithmetic, DoublesTakeOverMixtures) {
  expect_binary({
      {"integer plus half", big(1), Add, num(0.5), num(1.5)},
      {"half plus integer", num(0.5), Add, big(1), num(1.5)},
      {"rational times double", rat(1, 4), Mul, num(2), num(0.5)},
      {"double minus rational", num(1), Sub, rat(1, 4), num(0.75)},
  });
}

// A small fraction stays one beside a whole double, but an exact integer turns the result into a
// rational, or into an integer when it comes out whole, as in 1 + 1/1. A double with a fractional
// part is refused. The largest int64_t times 2 no longer fits the numerator and fails; it is not
// widened to a rational.
TEST(ExactArithmetic, SmallFractions) {
  expect_binary({
      {"fraction plus whole double", frac(1, 2), Add, num(1), frac(3, 2)},
      {"whole double minus fraction", num(1), Sub, frac(1, 3), frac(2, 3)},
      {"two fractions", frac(1, 2), Mul, frac(2, 3), frac(1, 3)},
      {"fraction by a zero fraction", frac(1, 2), Div, frac(0, 1), fails("Cannot divide by zero")},
      {"fraction plus a fractional double", frac(1, 2), Add, num(0.5),
       says("Incompatible operand types for binary operation")},
      {"fractions do not compare", frac(1, 2), Eq, frac(1, 2),
       says("Incompatible operand types for binary operation")},
      {"fraction plus integer is rational", frac(1, 2), Add, big(1), rat(3, 2)},
      {"integer plus fraction cancels", big(1), Add, frac(1, 1), big(2)},
      {"zero fraction to a negative power", frac(0, 1), Pow, big(-2), fails("Cannot divide by zero")},
      {"overflowing fraction", frac(std::numeric_limits<int64_t>::max(), 1), Mul, frac(2, 1),
       fails("Mathematical overflow occurred")},
  });
}

// Once an operand is complex the result stays complex, even if the imaginary part cancels to 0.
// The refusals follow the kind and not the value: 1 + 0i is still turned away by BitAnd, and 3 +
// 0i by Range. Two complex numbers cannot even be tested for equality.
TEST(ComplexArithmetic, ComplexWithRealAndComplex) {
  expect_binary({
      {"sum", cplx(1, 2), Add, cplx(3, -1), cplx(4, 1)},
      {"real plus complex", num(1), Add, cplx(0, 1), cplx(1, 1)},
      {"integer times complex", big(2), Mul, cplx(1, 1), cplx(2, 2)},
      {"complex over rational", cplx(1, 1), Div, rat(1, 2), cplx(2, 2)},
      {"imaginary parts cancel, still complex", cplx(1, 2), Sub, cplx(0, 2), cplx(1, 0)},
      {"divide by zero", cplx(1, 1), Div, num(0), fails("Cannot divide by zero")},
      {"remainder refused", cplx(1, 1), Mod, num(2), says("Unsupported operator 'Mod' on complex numbers")},
      {"equality refused", cplx(1, 1), Eq, cplx(1, 1), says("Unsupported operator 'Eq' on complex numbers")},
      {"bitwise refused", cplx(1, 0), BitAnd, num(1),
       says("Unsupported operator 'BitAnd' on complex numbers")},
      {"range refused", num(1), Range, cplx(3, 0), says("Unsupported operator 'Range' on complex numbers")},
      {"infinite real side", num(INFINITY), Add, cplx(0, 1), fails("Mathematical overflow occurred")},
  });
}

// The form survives when both sides share it or the other side is a plain integer, on either side
// of the operator. Two different forms give a plain integer, and a quotient such as 7/2 or a
// double operand drops the form. A bitwise result is a plain number: 12 and 10 is binary 1100 and
// 1010, which leaves 1000, or 8.
TEST(BasedIntegers, KeepTheirFormWhileIntegral) {
  using enum IntegerForm;
  expect_binary({
      {"two hex", based(10, Hex), Add, based(5, Hex), based(15, Hex)},
      {"hex and binary", based(10, Hex), Add, based(5, Binary), big(15)},
      {"hex plus integer", based(10, Hex), Mul, big(3), based(30, Hex)},
      {"integer minus binary", big(10), Sub, based(3, Binary), based(7, Binary)},
      {"inexact quotient", based(7, Hex), Div, big(2), rat(7, 2)},
      {"over a double", based(7, Hex), Div, num(2), num(3.5)},
      {"comparison", based(7, Hex), Gt, big(2), boolean(true)},
      {"bitwise gives a number", based(12, Hex), BitAnd, based(10, Hex), num(8)},
      {"with a date", based(1, Hex), Add, Value(Value::Date{0}),
       says("Incompatible operand types for binary operation")},
  });
}

// The scientific form is not kept; the results are plain doubles. Adding a percentage takes it of
// the left side, so 200 + 10% is 200 + 20 = 220, while multiplying uses it as the factor 0.1 and
// gives 20.
TEST(ScientificNumbers, ComputeAsPlainNumbers) {
  expect_binary({
      {"scientific on the left", Value::Scientific{1e3}, Add, big(1), num(1001)},
      {"scientific on the right", big(1), Add, Value::Scientific{1e3}, num(1001)},
      {"scientific with percentage", Value::Scientific{200}, Add, pct(10), num(220)},
      {"percentage of scientific", pct(10), Mul, Value::Scientific{200}, num(20)},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
