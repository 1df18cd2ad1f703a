// A value is what its text writes: a unit word with a power written after it is that unit power, an
// e-notation literal of any length and a written percentage are their exact decimals, and a value
// too small for a double's precision shows its own digits.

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
    // A power of a quantity stays refused; so do a second power of a unit that writes one and a
    // power that would leave no unit.
    {{"(27.8 m/s)^2", "5 m²^2", "5 s^-0"},
     {"error: Evaluation error: Cannot perform 'Pow' between quantity and BigInt",
      "error: Evaluation error: Cannot perform 'Pow' between quantity and BigInt",
      "error: Evaluation error: Cannot perform 'Pow' between quantity and BigInt"}},
    {{"f(t) = t * 9.81 m/s^2", "f(2)"}, {"fn f(t)", "19.62 m/s²"}},
    {{"x = 3", "X = 4", "x^2", "2 x^2", "X^2"}, {"3", "4", "9", "18", "16"}},
};

TEST(WrittenValues, AUnitWordTakesThePowerWrittenAfterIt) {
  expect_sheets(kUnitPowers);
  expect_sheets(kUnitPowers, decimal_mode());
}

// After a unit power written with "^" the unit phrase goes on as after "²": "m^2/s" is "m²/s",
// whatever names are bound.
TEST(WrittenValues, TheUnitPhraseGoesOnAfterAPowerWrittenWithACaret) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"5 m^2/s", "5 m^2/s^2", "5 m^2/s²", "5 m^3/h", "5 m^2/s in cm^2/s", "5 m²/s in cm^2/s",
        "2 m^2/s * 3 s"},
       {"5 m²/s", "5 m²/s²", "5 m²/s²", "5 m³/h", "50,000 cm²/s", "50,000 cm²/s", "6 m²"}},
      {{"s = 5", "S = 6", "h = 7", "H = 2", "m = 3", "5 m^2/s", "3 m^3/h", "5 m²/s", "5 m^2 / s"},
       {"5", "6", "7", "2", "3", "5 m²/s", "3 m³/h", "5 m²/s", "1 m²"}},
      {{"f(t) = t * 1 m^2/s", "f(2)", "g(s) = 5 m^2/s", "g(5)"}, {"fn f(t)", "2 m²/s", "fn g(s)", "5 m²/s"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, decimal_mode());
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
  expect_sheets({{{"E = 2", "e = 3", "1e-320", "5e-324", "-1e-320", "1e-320 * 3", "2.5e-309"},
                  {"2", "3", "1.0000e-320", "5.0000e-324", "-1.0000e-320", "3.0000e-320", "2.5000e-309"}}},
                decimal_mode());
  expect_sheets({{{"1e-320 * 10^320", "5e-324 * 2 * 10^323"}, {"1", "1"}}});
}

struct PercentRow {
  std::vector<std::string> lines;
  std::string exact;    // the last line in exact mode
  std::string decimal;  // and in Decimal mode
};

TEST(WrittenValues, AWrittenPercentageIsTheExactShareItWrites) {
  const std::vector<PercentRow> rows = {
      {{"100 + 7.3%"}, "1073/10", "107.3"},
      {{"7.3% of 100"}, "73/10", "7.3"},
      {{"100 - 0.7%"}, "993/10", "99.3"},
      {{"1000 + 0.1%"}, "1,001", "1,001"},
      {{"price = 19.99", "Price = 5", "price + 7.3%"}, "2144927/100000", "\u2248 21.4493"},
      {{"P = 2", "p = 7.3", "p% * 100", "-p% * 100"}, "-73/10", "-7.3"},
      {{"2 * margin(150, 100)"}, "2/3", "\u2248 0.6667"},
      {{"(1/3 in %) * 3"}, "1", "1"},
      {{"10% / 4 * 100", "(10% + 5.5%) * 200"}, "31", "31"},
      {{"30 as % of 120"}, "25%", "25%"},
      {{"1.5 + 10%"}, "33/20", "1.65"},
      {{"50 kg + 10%"}, "55 kg", "55 kg"},
  };
  test::SheetOptions exact;
  exact.saved = {CustomFunction{"margin", {"rev", "cost"}, "(rev - cost) / rev in %"}};
  for (const PercentRow& row : rows) {
    const std::string sheet = test::join_lines(row.lines);
    EXPECT_EQ(test::shown(test::run_sheet(sheet, exact).lines.back()), row.exact) << sheet;
    EXPECT_EQ(test::shown(test::run_sheet(sheet, decimal_mode(exact)).lines.back()), row.decimal) << sheet;
  }
}

}  // namespace
}  // namespace kiv
