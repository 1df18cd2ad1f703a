/*
 * Pins how apply_binary_op treats percentages and quantities, alone and mixed with plain numbers.
 * After + or - a percentage means a share of the left operand, while with * and / it acts as a
 * factor; quantities convert units when they are added or compared and combine them when
 * multiplied or divided. The tables run in exact mode unless they pass decimals_mode. Rows for
 * refused operations matter too, because the error text differs with the kinds of the operands.
 */
#include <climits>

#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

// The share is taken from the left operand first: 200 + 10% is 200 + 20 = 220. Division uses the
// percentage as a fraction, so 200 / 10% is 200 / 0.1 = 2000.
TEST(PercentageOperators, ShareOfAPlainNumber) {
  expect_binary({
      {"200 + 10%", num(200), Add, pct(10), num(220)},
      {"200 - 10%", num(200), Sub, pct(10), num(180)},
      {"200 * 10%", num(200), Mul, pct(10), num(20)},
      {"200 / 10%", num(200), Div, pct(10), num(2000)},
      {"divided by 0%", num(200), Div, pct(0), fails("Cannot divide by zero")},
      {"power is not a percentage rule", num(200), Pow, pct(10),
       says("Incompatible operand types for binary operation")},
  });
}

// The share is computed as a ratio: 7 + 10% is 7 + 7/10 = 77/10. Whole results come back as
// integers, as in 8 / (1/2) = 16. A refused operator is named in the message here, unlike Pow with
// a double on the left.
TEST(PercentageOperators, ShareOfAnExactNumberStaysExact) {
  expect_binary({
      {"200 + 10%", big(200), Add, pct(10), big(220)},
      {"7 + 10% is a rational", big(7), Add, pct(10), rat(77, 10)},
      {"1/2 * 50%", rat(1, 2), Mul, pct(50), rat(1, 4)},
      {"8 / 50%", big(8), Div, pct(50), big(16)},
      {"divided by 0%", big(8), Div, pct(0), fails("Cannot divide by zero")},
      {"remainder refused", big(7), Mod, pct(10), says("Unsupported operator 'Mod' with percentage")},
      {"power refused", big(200), Pow, pct(10), says("Unsupported operator 'Pow' with percentage")},
      {"bitwise refused", big(200), BitAnd, pct(10), says("Unsupported operator 'BitAnd' with percentage")},
      {"comparison refused", big(200), Eq, pct(10), says("Unsupported operator 'Eq' with percentage")},
  });
  // 0.1 is not exactly a tenth as a double; its binary value is what is added.
  mpq_class expected(mpz_class("18032412907991465985"), mpz_class("18014398509481984"));
  // The numerator is 1001 * 2^54 + 1 and the denominator 2^54, so the sum lies 1/2^54 above 1001.
  // An odd numerator over a power of two is already in lowest terms, so expected needs no
  // canonicalize.
  expect_binary({{"1000 + 0.1%", big(1000), Add, pct(0.1), Value::BigRational{expected}}});
}

// Exact numbers in machine words with whole percentages are worked out in machine words; results
// past 64 bits come from GMP alike.
TEST(PercentageOperators, SharesOfMachineWordNumbersCrossTheLimits) {
  // The first five rows each double the magnitude of LONG_MAX, by adding 100%, subtracting -100%,
  // multiplying by 2 or dividing by 1/2. The result 2 * (2^63 - 1) = 18446744073709551614 no
  // longer fits a signed word; the literals assume a 64-bit long. In the rational rows, 1/3 + 50%
  // is 1/3 + 1/6 = 1/2.
  expect_binary({
      {"max + 100%", big(LONG_MAX), Add, pct(100), big_decimal("18446744073709551614")},
      {"max - -100%", big(LONG_MAX), Sub, pct(-100), big_decimal("18446744073709551614")},
      {"max * 200%", big(LONG_MAX), Mul, pct(200), big_decimal("18446744073709551614")},
      {"max / 50%", big(LONG_MAX), Div, pct(50), big_decimal("18446744073709551614")},
      {"-max + 100%", big(-LONG_MAX), Add, pct(100), big_decimal("-18446744073709551614")},
      {"7 + -10%", big(7), Add, pct(-10), rat(63, 10)},
      {"1/3 + 50%", rat(1, 3), Add, pct(50), rat(1, 2)},
      {"10% * 1/3", pct(10), Mul, rat(1, 3), rat(1, 30)},
      {"-1/3 / 0%", rat(-1, 3), Div, pct(0), fails("Cannot divide by zero")},
  });
  // Only fractional results turn into doubles: 63 * 18 / 100 is 11.34, but 18 * 50 / 100 is
  // exactly 9 and must stay an integer.
  expect_binary(
      {
          {"63 * 18%", big(63), Mul, pct(18), num(11.34)},
          {"1/3 + 50%", rat(1, 3), Add, pct(50), num(0.5)},
          {"18% * 50", pct(18), Mul, big(50), big(9)},
      },
      decimals_mode());
}

TEST(PercentageOperators, WithoutExactModeRationalsBecomeDoubles) {
  expect_binary(
      {
          {"7 + 10%", big(7), Add, pct(10), num(7.7)},
          {"whole results stay integers", big(200), Add, pct(10), big(220)},
      },
      decimals_mode());
}

// Order matters here. Multiplying gives a share of the right operand in its own kind or unit,
// dividing scales the percentage and leaves a percentage (10% / 4 is 2.5%), and adding a number is
// refused although 200 + 10% is allowed.
TEST(PercentageOperators, PercentageOnTheLeft) {
  expect_binary({
      {"10% * 200.0", pct(10), Mul, num(200), num(20)},
      {"10% * 200", pct(10), Mul, big(200), big(20)},
      {"10% / 4", pct(10), Div, big(4), pct(2.5)},
      {"10% / 4.0", pct(10), Div, num(4), pct(2.5)},
      {"10% / 0", pct(10), Div, num(0), fails("Cannot divide by zero")},
      {"10% * 80 km", pct(10), Mul, qty(80, "km"), qty(8, "km")},
      {"10% + 5", pct(10), Add, num(5), says("Incompatible operand types for binary operation")},
  });
}

// Percentages add as points rather than compounding: 10% + 5% is 15%. The result may drop below
// zero, as 10% - 15% = -5% shows.
TEST(PercentageOperators, TwoPercentages) {
  expect_binary({
      {"sum", pct(10), Add, pct(5), pct(15)},
      {"difference", pct(10), Sub, pct(15), pct(-5)},
      {"product refused", pct(10), Mul, pct(5), says("Only + and - supported directly between percentages")},
      {"comparison refused", pct(10), Eq, pct(10),
       says("Only + and - supported directly between percentages")},
  });
}

TEST(QuantityOperators, PercentageOfAQuantity) {
  expect_binary({
      {"50 kg + 10%", qty(50, "kg"), Add, pct(10), qty(55, "kg")},
      {"50 kg * 10%", qty(50, "kg"), Mul, pct(10), qty(5, "kg")},
      {"50 kg mod 10%", qty(50, "kg"), Mod, pct(10), says("Incompatible operand types for binary operation")},
  });
}

// The right operand is converted into the left unit, which the result keeps: 30 cm is 0.3 m,
// giving 5.3 m, while the swapped sum is 530 cm. Incompatible categories and unknown units
// therefore fail in the conversion.
TEST(QuantityOperators, SumsConvertIntoTheLeftUnit) {
  expect_binary({
      {"5 m + 30 cm", qty(5, "m"), Add, qty(30, "cm"), qty(5.3, "m")},
      {"30 cm + 5 m", qty(30, "cm"), Add, qty(5, "m"), qty(530, "cm")},
      {"1 km - 500 m", qty(1, "km"), Sub, qty(500, "m"), qty(0.5, "km")},
      {"different categories", qty(5, "m"), Add, qty(3, "kg"),
       fails("Cannot convert 'kg' (Mass) to 'm' (Length)")},
      {"unknown unit", qty(5, "m"), Add, qty(3, "blorp"), fails("Unknown unit: 'blorp'")},
  });
}

// Units of one category cancel to a plain number after conversion: 200 cm is 2 m, so 6 / 2 = 3.
// Units of different categories are kept as m/s. The two zero rows cover both of these routes.
TEST(QuantityOperators, ProductsAndQuotients) {
  expect_binary({
      {"6 m / 2 m", qty(6, "m"), Div, qty(2, "m"), num(3)},
      {"6 m / 200 cm", qty(6, "m"), Div, qty(200, "cm"), num(3)},
      {"6 m / 2 s keeps both units", qty(6, "m"), Div, qty(2, "s"), qty(3, "m/s")},
      {"6 m * 2 m", qty(6, "m"), Mul, qty(2, "m"), qty(12, "m²")},
      {"6 m / 0 s", qty(6, "m"), Div, qty(0, "s"), fails("Cannot divide by zero")},
      {"6 m / 0 cm", qty(6, "m"), Div, qty(0, "cm"), fails("Cannot divide by zero")},
      {"remainder refused", qty(5, "m"), Mod, qty(2, "m"),
       says("Unsupported operator 'Mod' between quantities")},
  });
}

// A number scales the amount and keeps the unit, but dividing a number by a quantity inverts it:
// 10 / 2 m is 5 m⁻¹. The refusals repeat for double, integer and rational on each side because the
// message names the kind and follows the operand order.
TEST(QuantityOperators, WithPlainNumbers) {
  expect_binary({
      {"5 m * 2.0", qty(5, "m"), Mul, num(2), qty(10, "m")},
      {"5 m / 2", qty(5, "m"), Div, big(2), qty(2.5, "m")},
      {"5 m * 1/2", qty(5, "m"), Mul, rat(1, 2), qty(2.5, "m")},
      {"2 * 5 m", big(2), Mul, qty(5, "m"), qty(10, "m")},
      {"10 / 2 m is per metre", big(10), Div, qty(2, "m"), qty(5, "m⁻¹")},
      {"5 m / 0.0", qty(5, "m"), Div, num(0), fails("Cannot divide by zero")},
      {"5 m + 2.0", qty(5, "m"), Add, num(2),
       says("Cannot perform 'Add' between quantity and unitless number")},
      {"5 m + 2", qty(5, "m"), Add, big(2), says("Cannot perform 'Add' between quantity and BigInt")},
      {"5 m + 1/2", qty(5, "m"), Add, rat(1, 2), says("Cannot perform 'Add' between quantity and rational")},
      {"2.0 + 5 m", num(2), Add, qty(5, "m"),
       says("Cannot perform 'Add' between unitless number and quantity")},
      {"2 - 5 m", big(2), Sub, qty(5, "m"), says("Cannot perform 'Sub' between BigInt and quantity")},
      {"1/2 ^ 5 m", rat(1, 2), Pow, qty(5, "m"), says("Cannot perform 'Pow' between rational and quantity")},
      {"range with a number", qty(1, "m"), Range, num(3),
       says("Cannot perform 'Range' between quantity and unitless number")},
  });
}

// Two quantities are compared after conversion, so 500 cm equals 5 m. A double is compared with
// the bare amount, whereas an integer is refused. Bitwise operators drop the unit: 5 xor 1 is 101
// xor 001 = 100 in binary, returned as the number 4.
TEST(QuantityOperators, Comparisons) {
  expect_binary({
      {"5 m = 500 cm", qty(5, "m"), Eq, qty(500, "cm"), boolean(true)},
      {"5 m < 6 m", qty(5, "m"), Lt, qty(6, "m"), boolean(true)},
      {"5 m < 6.0 ignores the unit", qty(5, "m"), Lt, num(6), boolean(true)},
      {"6.0 >= 5 m", num(6), Gte, qty(5, "m"), boolean(true)},
      {"5 m < 6 exact", qty(5, "m"), Lt, big(6), says("Cannot perform 'Lt' between quantity and BigInt")},
      {"across categories", qty(5, "m"), Gt, qty(6, "kg"),
       fails("Cannot convert 'kg' (Mass) to 'm' (Length)")},
      {"bitwise works on the amount", qty(5, "m"), BitXor, big(1), num(4)},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
