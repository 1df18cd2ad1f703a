#include <gtest/gtest.h>

#include "sheet_support.h"

// Units are never dropped in arithmetic: products and quotients multiply them, like units cancel,
// and a conversion takes a product of units to a unit of the same dimension.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(UnitAlgebra, UnitsThatCancelLeaveWhatIsLeft) {
  expect_sheets({
      {{"500 km / 80 km/h", "7.5 L / (100 km) * 1200 km", "7.5 L / (100 km)", "80 km/h * 2 h",
        "80 km/h * 30 min", "6 m² / 2 m", "12 EUR / 3 kg * 2 kg", "3 m/s * 1 min"},
       {"6.25 h", "90 L", "0.075 L/km", "160 km", "40 km", "3 m", "8 EUR", "180 m"}},
      // Nothing left is a plain number; a quotient of one kind converts as before.
      {{"60 mph * 2 h / 3 mi", "6 m / 200 cm", "10 EUR / 5 EUR"}, {"40", "3", "2"}},
  });
}

TEST(UnitAlgebra, ProductsOfLikeUnitsGatherIntoPowers) {
  expect_sheets({
      {{"4.2 m * 3.5 m", "30 cm * 20 cm * 10 cm", "5 km * 300 m", "2 m² * 3 m", "3 ft * 4 in", "2 s * 3 s",
        "2 kg * 3 m", "2 °C * 3 s"},
       {"14.7 m²", "6,000 cm³", "1.5 km²", "6 m³", "1 ft²", "6 s²", "6 kg*m", "6 °C*s"}},
      // A product that is one unit of the table reads as that unit; a quotient only when a speed.
      {{"60 mph * 2 h", "100 km / 2 hours", "6 m / 2 s", "10 km / 1 min", "10 mi / (2 mph)", "12 L / 3 km"},
       {"120 mi", "50 km/h", "3 m/s", "10 km/min", "5 hr", "4 L/km"}},
  });
}

// The exponent of "^" is an operand of its own: a unit written after its number is that number's,
// so a power of ten in metres is bracketed; a unit's own power stays the unit's.
TEST(UnitAlgebra, AUnitAfterAnExponentIsTheExponents) {
  expect_sheets({
      {{"10^13 m", "(10^13) m", "10^-3 * 1 s", "2 m^2", "x = 5", "2^3x"},
       {"error: Evaluation error: Cannot perform 'Pow' between BigInt and quantity", "10,000,000,000,000 m",
        "0.001 s", "2 m²", "5", "40"}},
  });
}

TEST(UnitAlgebra, ConversionsAcceptAProductOfTheTargetsDimension) {
  expect_sheets({
      {{"4.2 m * 3.5 m in ft²", "14.7 m² in ft²", "30 cm * 20 cm * 10 cm in L", "3 km * 2 m² in L",
        "1 / (2 km/h) * 10 km in min", "area = 4 m * 2.5 m", "area in sq ft", "area + 1 m²"},
       {"≈ 158.2295 ft²", "≈ 158.2295 ft²", "6 L", "6,000,000 L", "300 min", "10 m²", "≈ 107.6391 ft²",
        "11 m²"}},
      {{"2 kg * 3 m in m²", "4 m * 3 m in kg", "2 kg * 3 m + 1 m²"},
       {"error: Cannot convert 'kg*m' (Compound) to 'm²' (Area)",
        "error: Cannot convert 'm²' (Area) to 'kg' (Mass)",
        "error: Cannot convert 'm²' (Area) to 'kg*m' (Compound)"}},
  });
}

TEST(UnitAlgebra, ANumberOverAQuantityIsInTheInverseUnit) {
  expect_sheets({
      {{"1/(2km/h)", "10 / 2 m", "10 / 2 m * 3 m", "1 / (4 s)", "2 / (4 m/s) * 10 m", "1 / 0 m"},
       {"0.5 h/km", "5 m⁻¹", "15", "0.25 s⁻¹", "5 s", "error: Cannot divide by zero"}},
  });
}

TEST(UnitAlgebra, APriceTimesAnAmountIsInTheCurrency) {
  expect_sheets({
      {{"fuel = 90 L", "fuel * 1.85 EUR/L", "20 gal * 1.85 EUR/L", "2 kg * 3 USD/kg", "1.85 EUR/L",
        "1.85 EUR/L in USD/L"},
       {"90 L", "166.5 EUR", "≈ 140.0602 EUR", "6 USD", "1.85 EUR/L", "1.998 USD/L"}},
  });
  test::SheetOptions custom;
  custom.settings.custom_rates["XYZ"] = 2;  // known only from the settings
  expect_sheets({{{"2 kg * 3 XYZ/kg"}, {"6 XYZ"}}}, custom);
}

// A unit word spaced after an amount's unit is no product of units: it is named, never dropped.
TEST(UnitAlgebra, ASecondUnitWrittenApartIsNamed) {
  const std::vector<test::SheetRow> rows = {
      {{"5 km s", "5 kg m", "2 m^2 s", "5 km/s"},
       {"error: Syntax error: Could not read 's'", "error: Syntax error: Could not read 'm'",
        "error: Syntax error: Could not read 's'", "5 km/s"}},
      {{"s = 2", "S = 3", "5 km s", "5 km S"}, {"2", "3", "10 km", "15 km"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

TEST(UnitAlgebra, AMatrixRefusesElementsWithUnits) {
  const std::string refused = "error: Evaluation error: Matrix elements cannot have units";
  const std::vector<test::SheetRow> rows = {
      {{"[2 km] + [3]", "[2 km, 3]", "[1, 2] * 3 km", "[1, 2] + [3, 4]"},
       {refused, refused, refused, "[4, 6]"}},
      // An amount met in arithmetic is refused as one written inside, in either order; a comparison
      // has no rule for the pair.
      {{"[1, 2] km", "2 m * [1, 2]", "[1; 2] / 2 s", "v = [1, 2]", "v kg", "[1, 2] == 1 m"},
       {refused, refused, refused, "[1, 2]", refused,
        "error: Evaluation error: Incompatible operand types for binary operation"}},
      // A bound name is a factor there, bound below or in the other case.
      {{"K = 2", "[1, 2] km", "km = 3", "[1, 2] km", "[1, 2] K"}, {"2", refused, "3", "[3, 6]", "[2, 4]"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

TEST(UnitAlgebra, AFractionWrittenBeforeAUnitIsThatShareOfTheUnit) {
  expect_sheets({
      {{"3/4 cup", "3/4 cup in ml", "1/2 km/h", "2 * 3/4 cup", "-3/4 cup", "10/2 m", "7/8 tsp in ml"},
       {"0.75 cup", "≈ 177.4412 mL", "0.5 km/h", "1.5 cup", "-0.75 cup", "5 m", "≈ 4.3128 mL"}},
      // Anything else written so is a quotient as before.
      {{"3/4", "3/4 + 1", "3 / 4 cup", "1.5/2 cup", "3/4 apples", "1/0 cup"},
       {"3/4", "7/4", "0.75 cup⁻¹", "0.75 cup⁻¹", "3/4", "error: Cannot divide by zero"}},
  });
}

TEST(UnitAlgebra, PlainUnitLinesStayAsTheyWere) {
  expect_sheets({
      {{"5 km in m", "100 km/h in m/s", "80 km/h", "3 m/s", "10 USD in EUR", "5 apples", "5 m + 30 cm",
        "6 m / 2 m", "50 kg + 10%", "2 m .. 500 cm", "1 foot in inch", "5 km * 2", "5 m == 500 cm"},
       {"5,000 m", "≈ 27.7778 m/s", "80 km/h", "3 m/s", "≈ 9.2593 EUR", "5", "5.3 m", "3", "55 kg",
        "[2 m -> 5 m (4)]", "12 in", "10 km", "true"}},
  });
}

}  // namespace
}  // namespace kiv
