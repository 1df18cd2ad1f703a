/*
 * Checks convert_units over the unit table, down to the last bit of the result. Most units go
 * through one factor each, source times amount over target, while temperatures take a path through
 * kelvin. The expected values include the rounding of that arithmetic, so a rearranged formula
 * that is equal on paper can fail here. The error tests then cover unknown units and units of
 * different categories, both as displayed text and as separate fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {
namespace {

struct ConversionCase {
  double amount;
  std::string_view from;
  std::string_view to;
  double expected;
};

// ASSERT_TRUE returns only from this helper, which must be void for it. The first failed
// conversion therefore skips the rest of its list, while a wrong number lets the loop go on.
void expect_conversions(std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) {
    Result<double> got = convert_units(engine_unit_registry(), c.amount, c.from, c.to);
    ASSERT_TRUE(got.ok()) << c.from << " -> " << c.to << ": " << eval_error_display(got.error());
    // The shortest texts compare the doubles bit for bit and read well when they differ.
    EXPECT_EQ(shortest_double_text(*got), shortest_double_text(c.expected))
        << shortest_double_text(c.amount) << " " << c.from << " -> " << c.to;
  }
}

// The order matters to the last digit: a foot in inches is 0.3048 / 0.0254, which gives
// 12.000000000000002 in doubles. KB is decimal and KiB binary, so 5 KiB is 5120 / 1000 = 5.12 KB.
// A year counts as 365 days and a month as 30.
TEST(UnitConversion, MultipliesBySourceFactorThenDividesByTarget) {
  expect_conversions({
      {1, "foot", "inch", 12.000000000000002},
      {1, "ft", "m", 0.3048},
      {1, "m", "ft", 3.280839895013123},
      {1, "mi", "km", 1.609344},
      {1, "in", "px", 96},
      {10, "m", "pt", 28346.456692913387},
      {5, "KiB", "KB", 5.12},
      {1, "MB", "bit", 8000000},
      {1, "lb", "oz", 16},
      {1, "kg", "oz", 35.27396194958041},
      {1, "year", "days", 365},
      {1, "mo", "d", 30},
      {2, "cups", "mL", 473.176473},
      {1, "acre", "m2", 4046.8564224},
      {3, "L", "mm³", 3000000},
      {1, "turn", "deg", 360},
      {100, "km/h", "mph", 62.1371192237334},
  });
}

// A pixel is 1/96 inch, so 0.0254 / 96 gives 0.00026458 m, and rem and em are 16 of them. Endings
// such as the one of vw, 0.0050799999999999994 instead of 0.00508, come from the order of the
// steps.
TEST(UnitConversion, FormulaFactorsAreEvaluatedLeftToRight) {
  expect_conversions({
      {1, "px", "m", 0.0002645833333333333},
      {1, "pt", "m", 0.00035277777777777776},
      {1, "rem", "m", 0.004233333333333333},
      {1, "em", "m", 0.004233333333333333},
      {1, "vw", "m", 0.0050799999999999994},
      {1, "vh", "m", 0.0028575},
      {1, "deg", "rad", 0.017453292519943295},
      {1, "grad", "rad", 0.015707963267948967},
      {1, "turn", "rad", 6.283185307179586},
      {1, "arcmin", "rad", 0.0002908882086657216},
      {1, "arcsec", "rad", 4.84813681109536e-06},
      {1, "km/h", "m/s", 0.2777777777777778},
      {1, "knot", "m/s", 0.5144444444444445},
  });
}

// The same unit on both sides is no shortcut: 100 °F goes to kelvin and back and returns as
// 99.99999999999999. For Celsius 25 happens to survive the trip unchanged.
TEST(TemperatureConversion, PassesThroughKelvinInAFixedOrder) {
  expect_conversions({
      {100, "fahrenheit", "fahrenheit", 99.99999999999999},
      {37, "celsius", "fahrenheit", 98.60000000000001},
      {0, "celsius", "fahrenheit", 32},
      {212, "fahrenheit", "celsius", 100},
      {-40, "fahrenheit", "celsius", -40},
      {0, "K", "°C", -273.15},
      {20, "c", "k", 293.15},
      {98.6, "degf", "kelvin", 310.15},
      {300, "kelvin", "°F", 80.33000000000004},
      {25, "°C", "celsius", 25},
  });
}

// An infinite or NaN amount is no error, so ok() does not promise a finite number. The NaN case
// needs isnan, since NaN is not equal even to itself.
TEST(UnitConversion, AmountPassesThroughUnchecked) {
  double inf = std::numeric_limits<double>::infinity();
  double nan = std::numeric_limits<double>::quiet_NaN();
  Result<double> length = convert_units(engine_unit_registry(), inf, "m", "km");
  ASSERT_TRUE(length.ok());
  EXPECT_EQ(*length, inf);
  Result<double> temperature = convert_units(engine_unit_registry(), -inf, "celsius", "fahrenheit");
  ASSERT_TRUE(temperature.ok());
  EXPECT_EQ(*temperature, -inf);
  Result<double> undefined = convert_units(engine_unit_registry(), nan, "kg", "g");
  ASSERT_TRUE(undefined.ok());
  EXPECT_TRUE(std::isnan(*undefined));
}

struct ErrorCase {
  std::string_view from;
  std::string_view to;
  std::string_view message;
};

// The source is looked up first, so with two unknown units the message names "parsec". Lookup
// ignores the blank in " kg", but the message quotes it. Categories appear under their display
// names, such as "Digital Storage".
TEST(UnitConversionErrors, NameTheUnitsExactlyAsWritten) {
  const ErrorCase cases[] = {
      {"furlong", "m", "Unknown unit: 'furlong'"},
      {"m", "furlong", "Unknown unit: 'furlong'"},
      {"parsec", "furlong", "Unknown unit: 'parsec'"},
      {" Furlong ", "m", "Unknown unit: ' Furlong '"},
      {"kg", "m", "Cannot convert 'kg' (Mass) to 'm' (Length)"},
      {"kilogram", "meter", "Cannot convert 'kilogram' (Mass) to 'meter' (Length)"},
      {" kg", "m", "Cannot convert ' kg' (Mass) to 'm' (Length)"},
      {"MB", "s", "Cannot convert 'MB' (Digital Storage) to 's' (Time)"},
      {"°C", "USD", "Cannot convert '°C' (Temperature) to 'USD' (Currency)"},
      {"sq ft", "cu ft", "Cannot convert 'sq ft' (Area) to 'cu ft' (Volume)"},
      {"deg", "mph", "Cannot convert 'deg' (Angle) to 'mph' (Speed)"},
  };
  for (const ErrorCase& c : cases) {
    Result<double> got = convert_units(engine_unit_registry(), 1, c.from, c.to);
    ASSERT_FALSE(got.ok()) << c.from << " -> " << c.to;
    EXPECT_EQ(eval_error_display(got.error()), c.message);
  }
}

TEST(UnitConversionErrors, CarryTheirPartsSeparately) {
  Result<double> unknown = convert_units(engine_unit_registry(), 1, "m", " Furlong");
  ASSERT_FALSE(unknown.ok());
  // Asserted first, because the next line dereferences what get_if returns, which is null for
  // another kind of error.
  ASSERT_TRUE(unknown.error().is<EvalError::UnknownUnit>());
  EXPECT_EQ(unknown.error().get_if<EvalError::UnknownUnit>()->unit, " Furlong");

  Result<double> mismatch = convert_units(engine_unit_registry(), 1, "KB", "hours");
  ASSERT_FALSE(mismatch.ok());
  const auto* conversion = mismatch.error().get_if<EvalError::Conversion>();
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(conversion->from_unit, "KB");
  EXPECT_EQ(conversion->to_unit, "hours");
  EXPECT_EQ(conversion->from_category, "Digital Storage");
  EXPECT_EQ(conversion->to_category, "Time");
}

}  // namespace
}  // namespace kiv
