/*
 * Runs short sheets through expect_sheets and compares the text that each line shows once a value
 * is converted with "in" or "to" into a base, a notation, a unit, a currency or an angle. Each
 * entry pairs the lines of one sheet with their expected texts in the same order. Lines of one
 * sheet share their variables, so a later line can convert an x or z bound above it. Settings such
 * as the angle unit, decimal places and custom rates travel in the optional second argument. A
 * failing line is expected as text too, starting with "error:".
 */
#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

// The unit's spelling is passed on unchanged, which lets the tests below check that "DEG" and
// "Rad" act like "deg" and "rad".
test::SheetOptions with_angle_unit(const char* angle_unit) {
  test::SheetOptions options;
  options.settings.angle_unit = angle_unit;
  return options;
}

// Base words match in any of the cases and languages listed. The unsigned words wrap a negative
// number at 32 bits, so -1 shows as 2^32 - 1 = 4,294,967,295.
TEST(Conversions, EveryBaseWordPicksItsBase) {
  expect_sheets({
      {{"255 in hex", "255 in HEX", "255 in hexadecimal", "255 to Hexadezimal"},
       {"0xFF", "0xFF", "0xFF", "0xFF"}},
      {{"12 in bin", "12 in binary", "12 in binär", "12 in Binär", "12 in binaire", "12 in binario"},
       {"0b1100", "0b1100", "0b1100", "0b1100", "0b1100", "0b1100"}},
      {{"8 in oct", "8 in octe", "8 in octal", "8 in oktal"}, {"0o10", "0o10", "0o10", "0o10"}},
      {{"0xff in dec", "0xff in decimal", "0xff in dezimal", "0xff in décimal"},
       {"255", "255", "255", "255"}},
      {{"-1 in uint", "-1 in udec", "-1 in unsigned"}, {"4,294,967,295", "4,294,967,295", "4,294,967,295"}},
  });
}

// The fraction is dropped before the 32-bit wrap of a negative number: -7/2 becomes -3, then 2^32
// - 3, which is 0o37777777775. A positive integer past 32 bits keeps all its digits. The base also
// stays with a variable, so x + 1 shows 0x100 and not 256.
TEST(Conversions, BaseConversionTruncatesTowardZero) {
  expect_sheets({
      {{"255.9 in hex", "-255.9 in bin", "7/2 in oct", "-7/2 in oct"},
       {"0xFF", "0b11111111111111111111111100000001", "0o3", "0o37777777775"}},
      {{"x = 255 in hex", "x in bin", "x + 1"}, {"0xFF", "0b11111111", "0x100"}},
      {{"123456789012345678901234567890 in hex"}, {"0x18EE90FF6C373E0EE4E3F0AD2"}},
  });
}

// Decimal is no base that cuts a number to an integer: a number that is not whole shows its value.
TEST(Conversions, DecimalOfANumberThatIsNotWholeIsItsDecimalValue) {
  // Converting changes how the number is shown and not its worth: x shows 0.25, and x * 4 is 1
  // again.
  expect_sheets({
      {{"1/3 in decimal", "5/3 in decimal", "7/2 in decimal", "-7/2 in dec", "1/3 in frac in dec"},
       {"≈ 0.3333", "≈ 1.6667", "3.5", "-3.5", "≈ 0.3333"}},
      {{"2.5e0 in decimal", "10^20 / 3 in decimal", "-(10^20 + 1/2) in decimal", "x = 1/4 in dec", "x * 4"},
       {"2.5", "33,333,333,333,333,333,333.3333", "-100,000,000,000,000,000,000.5", "0.25", "1"}},
      // Whole numbers keep the base conversion.
      {{"6/3 in decimal", "0xff in dec", "4e0 in dec"}, {"2", "255", "4"}},
  });
}

// A percentage counts as its fraction and true counts as 1, so 50% gives 5.0000e-1.
TEST(Conversions, ScientificKeepsEveryDigitOfAnExactInteger) {
  expect_sheets({
      {{"1234567890123456789012345678901234567890 in sci", "12345 in sci"}, {"1.2345e39", "1.2345e4"}},
      {{"1.5e3 in sci", "50% in scientific", "1/8 in sci", "true in sci"},
       {"1.5000e3", "5.0000e-1", "1.2500e-1", "1.0000e0"}},
  });
}

// The limit applies to the denominator, which is why pi gives 312689/99532. The conversion takes
// in the whole expression before it: 1/3 + 1/6 is summed first and shows 1/2.
TEST(Conversions, FractionsAreTheBestWithinAHundredThousand) {
  expect_sheets({
      {{"0.75 in frac", "0.1 in fraction", "true in frac", "1/3 + 1/6 in frac", "-0.2 in frac", "pi in frac"},
       {"3/4", "1/10", "1", "1/2", "-1/5", "312689/99532"}},
  });
}

// The modulus of 3 + 4i is 5 in both settings, and only the angle changes: 53.1301° or 0.9273 rad.
// A negative real number points the opposite way, at 180°; in radians that angle is π, which has
// no finite decimal, so the line gains the ≈ mark.
TEST(Conversions, PolarFollowsTheAngleSetting) {
  const std::vector<std::string> lines = {"3 + 4i in polar", "z = 3 + 4i", "z in polar", "-2 in polar",
                                          "2.5 in polar"};
  expect_sheets({{lines, {"≈ 5 ∠ 53.1301°", "3 + 4i", "≈ 5 ∠ 53.1301°", "2 ∠ 180°", "2.5 ∠ 0°"}}},
                with_angle_unit("deg"));
  expect_sheets(
      {{lines, {"≈ 5 ∠ 0.9273 rad", "3 + 4i", "≈ 5 ∠ 0.9273 rad", "≈ 2 ∠ 3.1416 rad", "2.5 ∠ 0 rad"}}},
      with_angle_unit("rad"));
  expect_sheets({{{"3 + 4i in polar"}, {"≈ 5 ∠ 53.1301°"}}}, with_angle_unit("DEG"));
}

// The form a number already has survives: 1/4 stays a fraction and 255 in hex stays 0xFF.
TEST(Conversions, CartesianKeepsNumbersAndEvaluatesExpressions) {
  expect_sheets({
      {{"3 in cartesian", "3e0 in cartesian", "1/4 in cartesian", "(3 + 4i) in cartesian",
        "sqrt(-4) in cartesian", "255 in hex in cartesian"},
       {"3", "3", "1/4", "3 + 4i", "2i", "0xFF"}},
  });
}

// A bare number has no unit to convert from, so the target is simply attached and the amount is
// unchanged.
TEST(Conversions, NumbersAreLabelledWithTheTargetUnit) {
  expect_sheets({
      {{"5e0 in km", "5e0 in kilometers", "5 in km", "5 in cm", "2.5 in usd", "3 in $", "1/4 in kg"},
       {"5 km", "5 km", "5 km", "5 cm", "2.5 USD", "3 USD", "0.25 kg"}},
  });
}

TEST(Conversions, QuantitiesConvertIntoTheTarget) {
  expect_sheets({
      {{"5 km to mi", "5 km in m", "5 km in m + 3 m", "6 ft in cm", "96 px in cm", "5 in in cm",
        "2 km in cm in m"},
       {"≈ 3.1069 mi", "5,000 m", "5,003 m", "182.88 cm", "2.54 cm", "12.7 cm", "2,000 m"}},
      {{"0 C in F", "98.6 F in C", "850 MB + 1.2 GB in GB", "32 GiB in MiB", "3 weeks in hours"},
       {"32 °F", "37 °C", "2.05 GB", "32,768 MiB", "504 hr"}},
      // A decimal and decimal factors make the decimal result, which cancels to nothing; a result with
      // no end in decimal keeps the rounding of its digits in its radius.
      {{"17 cm in m - 0.17 m", "12.7 mm in in - 0.5 in", "1 mi in km - 1.609344 km",
        "(5 km in mi) - 3.10685596118667 mi", "5 km in mi in km", "(1/3) m in cm - 33.3333333333333 cm"},
       {"0 m", "0 in", "0 km", "≈ -1.5191e-16 mi", "5 km", "≈ 3.3333e-14 cm"}},
  });
}

// Screen sizes convert by exact ratios as the table's units do: 0.0254 m an inch over the pixels per
// inch, 72 points an inch, the font size and the viewport taken as the numbers they are (the settings'
// entries as the decimals they write). A context size known only as a float (ppi bound to e) goes by
// its double. Both modes, at 4, 10 and 15 places.
TEST(Conversions, ScreenSizesConvertByExactRatios) {
  // One sheet with the texts expected at each setting of decimal places; every text list runs
  // parallel to lines.
  struct Row {
    std::vector<std::string> lines;
    std::vector<std::string> at4, at10, at15;
  };
  // At the default 96 pixels per inch, 7 em is 7 * 16 = 112 px, or 112 / 96 * 25.4 ≈ 29.6333 mm.
  // In the last row the sheet's own ppi variable takes the place of the default, so 1 px is 1 / e
  // inch.
  const std::vector<Row> rows = {
      {{"300000000000000000000 pt in px"},
       {"400,000,000,000,000,000,000 px"},
       {"400,000,000,000,000,000,000 px"},
       {"400,000,000,000,000,000,000 px"}},
      {{"(2^60) px in in"},
       {"≈ 12,009,599,006,321,322.6667 in"},
       {"≈ 12,009,599,006,321,322.6666666667 in"},
       {"≈ 12,009,599,006,321,322.666666666667 in"}},
      {{"1000000000000000000000 px in km"},
       {"≈ 264,583,333,333,333.3333 km"},
       {"≈ 264,583,333,333,333.3333333333 km"},
       {"≈ 264,583,333,333,333.333333333333 km"}},
      {{"1000000000000000000000 px/s in km/h"},
       {"952,500,000,000,000,000 km/h"},
       {"952,500,000,000,000,000 km/h"},
       {"952,500,000,000,000,000 km/h"}},
      {{"exp(40) px in m"},
       {"≈ 62,279,018,517,294.8711 m"},
       {"≈ 62,279,018,517,294.8711391735 m"},
       {"≈ 62,279,018,517,294.871139173518 m"}},
      {{"3 vw in px", "7 em in mm"},
       {"57.6 px", "≈ 29.6333 mm"},
       {"57.6 px", "≈ 29.6333333333 mm"},
       {"57.6 px", "≈ 29.633333333333 mm"}},
      {{"ppi = exp(1)", "1 px in in"},
       {"≈ 2.7183", "≈ 0.3679 in"},
       {"≈ 2.7182818285", "≈ 0.3678794412 in"},
       {"≈ 2.718281828459", "≈ 0.367879441171 in"}},
  };
  // Both modes must show identical texts, so the expected column depends on the places alone.
  for (const test::SheetOptions& mode : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const int places : {4, 10, 15}) {
      // A fresh copy for each pass keeps the custom rates set further down from reaching the rows
      // of the next pass.
      test::SheetOptions options = mode;
      options.settings.decimal_places = static_cast<uint8_t>(places);
      std::vector<test::SheetRow> sheets;
      for (const Row& row : rows)
        sheets.push_back({row.lines, places == 4 ? row.at4 : places == 10 ? row.at10 : row.at15});
      SCOPED_TRACE(places);
      expect_sheets(sheets, options);
      // Set only after the rows above have run, since those rely on the default sizes. At 254
      // pixels per inch a pixel is 25.4 / 254 = 0.1 mm, and 10 em is 105 px, or 10.5 mm. These
      // results end within four places, so one set of texts serves every setting.
      options.settings.custom_rates["ppi"] = 254;
      options.settings.custom_rates["font_size"] = 10.5;
      expect_sheets({{{"1 px in mm", "2 em in px", "10 em in mm"}, {"0.1 mm", "21 px", "10.5 mm"}}}, options);
    }
  }
}

// Amounts go through rates quoted in dollars: 100 USD at 1.08 dollars per euro is 92.5926 EUR.
TEST(Conversions, CurrenciesConvertWithTheirRates) {
  expect_sheets({
      {{"100 USD in EUR", "€10 in $", "0.5 BTC in USD", "100 usd in jpy"},
       {"≈ 92.5926 EUR", "10.8 USD", "≈ 33,333.3333 USD", "15,250 JPY"}},
  });
  // A custom rate replaces the built-in one, so 10 EUR is now 12.5 USD. Keys are found whatever
  // their case, and the result repeats the code as the line spelled it: "xyz" and "XYZ" both give
  // 3 / 2 = 1.5.
  test::SheetOptions custom;
  custom.settings.custom_rates["eur"] = 1.25;  // US dollars per euro
  custom.settings.custom_rates["XYZ"] = 2;     // known only from the settings
  expect_sheets({{{"10 EUR in USD", "$12.5 to euro", "3 usd in xyz", "3 usd in XYZ"},
                  {"12.5 USD", "10 EUR", "1.5 xyz", "1.5 XYZ"}}},
                custom);
}

// Unlike a length, a bare number headed for an angle already has a unit, the one in the settings.
// Under "deg", 180 in rad is therefore π, while under "rad" it stays 180. An amount with its own
// unit, such as 90 deg, ignores the setting.
TEST(Conversions, NumbersIntoAnglesAreReadInTheAngleSetting) {
  const std::vector<std::string> lines = {"1e0 in rad", "180 in rad", "1 in degrees", "90 in turn",
                                          "90 deg in rad"};
  expect_sheets({{lines, {"≈ 0.0175 rad", "≈ 3.1416 rad", "1 deg", "0.25 turn", "≈ 1.5708 rad"}}},
                with_angle_unit("deg"));
  expect_sheets({{lines, {"1 rad", "180 rad", "≈ 57.2958 deg", "≈ 14.3239 turn", "≈ 1.5708 rad"}}},
                with_angle_unit("rad"));
  expect_sheets({{{"1 in rad"}, {"1 rad"}}}, with_angle_unit("Rad"));
}

// Alone on a line, "min" is the keyword and here yields the 300 s above it. Only the short form
// doubles as the minute, so "in minimum" finds no target.
TEST(Conversions, AKeywordThatNamesAUnitIsThatUnitAfterInOrTo) {
  expect_sheets({
      {{"1 hour in min", "90 s to min", "90 min in MIN", "120 sec in min + 1 min", "100 usd in sar"},
       {"60 min", "1.5 min", "90 min", "3 min", "375 SAR"}},
      {{"5 min in s", "min", "1 hour in minimum"},
       {"300 s", "300 s",
        "error: Syntax error: Expected target unit name, symbol, or base after 'in' / 'to'"}},
  });
}

// Scientific form accepts 50%, but bases and units refuse it. An unknown target is reported as
// such even when the source has a unit. The closing "5 in" is no failure: with nothing after it,
// "in" is read as inches.
TEST(Conversions, FailuresNameTheirCause) {
  expect_sheets({
      {{"\"abc\" in hex", "5 km in hex", "50% in bin", "\"abc\" in sci", "\"abc\" in frac"},
       {"error: Evaluation error: Base conversion requires a numeric value",
        "error: Evaluation error: Base conversion requires a numeric value",
        "error: Evaluation error: Base conversion requires a numeric value",
        "error: Evaluation error: Scientific conversion requires numeric value",
        "error: Evaluation error: Fraction conversion requires numeric value"}},
      {{"true in polar", "\"abc\" in cartesian", "true in km", "50% in km", "today in km"},
       {"error: Evaluation error: Polar conversion requires numeric or complex value",
        "error: Evaluation error: Cartesian conversion requires numeric or complex value",
        "error: Evaluation error: Cannot convert non-numeric value to unit",
        "error: Evaluation error: Cannot convert non-numeric value to unit",
        "error: Evaluation error: Cannot convert non-numeric value to unit"}},
      {{"5e0 in parsecs", "5 km in kg", "10 px in kg", "5 km in parsecs", "x in", "5 in"},
       {"error: Unknown unit: 'parsecs'", "error: Cannot convert 'km' (Length) to 'kg' (Mass)",
        "error: Cannot convert 'px' (Length) to 'kg' (Mass)", "error: Unknown unit: 'parsecs'",
        "error: Syntax error: Expected target unit name, symbol, or base after 'in' / 'to'", "5 in"}},
  });
}

// Scientific notation has no bound: a value past a double's range keeps its digits there.
TEST(Conversions, ValuesBeyondTheirFormOverflow) {
  // Fractions fail for integers this large, and polar form fails for 10^400, which is past a
  // double's range. A unit amount does not: 1e300 TB is 1e300 * 1e12 * 8 = 8e312 bits.
  expect_sheets({
      {{"1e20 in frac", "-1e19 in frac", "10^400 / 3 in sci", "10^400 in polar"},
       {"error: Mathematical overflow occurred", "error: Mathematical overflow occurred", "3.3333e399",
        "error: Mathematical overflow occurred"}},
      // A unit amount converted past a double's range keeps its value, exact where it was.
      {{"1e300 TB in bit"}, {"8.0000e312 bit"}},
  });
}

}  // namespace
}  // namespace kiv
