// A value is what its text writes: a unit word with a power written after it is that unit power, an
// e-notation literal of any length is its exact decimal, and a value too small for a double's
// precision shows its own digits.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::decimal_mode;
using test::expect_sheets;

const std::initializer_list<test::SheetRow> kUnitPowers = {
    {{"9.81 m/s^2", "5 m^2", "5 s^-1", "2.2 m^2", "5 m^-2", "981 cm/s^2"},
     {"9.81 m/s²", "5 m²", "5 s⁻¹", "2.2 m²", "5 m⁻²", "981 cm/s²"}},
    // With names of both cases bound that spell the units, after a number the unit word is the unit.
    {{"m = 3", "M = 4", "s = 5", "S = 6", "9.81 m/s^2", "5 m^2", "5 s^-1", "m^2", "5 M^2"},
     {"3", "4", "5", "6", "9.81 m/s²", "5 m²", "5 s⁻¹", "9", "80"}},
    {{"10 m^2 in cm^2", "1 in^2 in cm^2", "5 m^3 in L", "9.81 m/s^2 * 2 s", "(10 + 20) m^2", "5 m^2 + 1 m^2"},
     {"100,000 cm²", "6.4516 cm²", "5,000 L", "19.62 m/s", "30 m²", "6 m²"}},
    // A power of a quantity stays refused; so does a second power of a unit that writes one.
    {{"(27.8 m/s)^2", "5 m²^2"},
     {"error: Evaluation error: Cannot perform 'Pow' between quantity and BigInt",
      "error: Evaluation error: Cannot perform 'Pow' between quantity and BigInt"}},
    {{"x = 3", "X = 4", "x^2", "2 x^2", "X^2"}, {"3", "4", "9", "18", "16"}},
};

TEST(WrittenValues, AUnitWordTakesThePowerWrittenAfterIt) {
  expect_sheets(kUnitPowers);
  expect_sheets(kUnitPowers, decimal_mode());
}

TEST(WrittenValues, AnExponentLiteralOfAnyLengthIsExact) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"E = 2", "e = 3", "123456789012345678e0", "123456789012345678e0 + 1", "1234567890123456789012000e-3"},
       {"2", "3", "123,456,789,012,345,678", "123,456,789,012,345,679", "1,234,567,890,123,456,789,012"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, decimal_mode());
  expect_sheets({{{"1.23456789012345678901e5"}, {"123456789012345678901/1000000000000000"}}});
}

TEST(WrittenValues, ATinyExactValueShowsItsOwnDigits) {
  expect_sheets({{{"1e-320", "5e-324", "-1e-320", "1e-320 * 3", "2.5e-309"},
                  {"1.0000e-320", "5.0000e-324", "-1.0000e-320", "3.0000e-320", "2.5000e-309"}}},
                decimal_mode());
  expect_sheets({{{"1e-320 * 10^320", "5e-324 * 2 * 10^323"}, {"1", "1"}}});
}

}  // namespace
}  // namespace kiv
