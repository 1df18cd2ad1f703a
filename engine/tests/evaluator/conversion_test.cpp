#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

test::SheetOptions with_angle_unit(const char* angle_unit) {
  test::SheetOptions options;
  options.settings.angle_unit = angle_unit;
  return options;
}

TEST(Conversions, EveryBaseWordPicksItsBase) {
  expect_sheets({
      {{"255 in hex", "255 in HEX", "255 in hexadecimal", "255 to Hexadezimal"}, {"?", "?", "?", "?"}},
      {{"12 in bin", "12 in binary", "12 in binär", "12 in Binär", "12 in binaire", "12 in binario"},
       {"?", "?", "?", "?", "?", "?"}},
      {{"8 in oct", "8 in octe", "8 in octal", "8 in oktal"}, {"?", "?", "?", "?"}},
      {{"0xff in dec", "0xff in decimal", "0xff in dezimal", "0xff in décimal"}, {"?", "?", "?", "?"}},
      {{"-1 in uint", "-1 in udec", "-1 in unsigned"}, {"?", "?", "?"}},
  });
}

TEST(Conversions, BaseConversionTruncatesTowardZero) {
  expect_sheets({
      {{"255.9 in hex", "-255.9 in bin", "7/2 in oct", "-7/2 in oct", "1/3 in frac in dec"},
       {"?", "?", "?", "?", "?"}},
      {{"x = 255 in hex", "x in bin", "x + 1"}, {"?", "?", "?"}},
      {{"123456789012345678901234567890 in hex"}, {"?"}},
  });
}

TEST(Conversions, ScientificKeepsEveryDigitOfAnExactInteger) {
  expect_sheets({
      {{"1234567890123456789012345678901234567890 in sci", "12345 in sci"}, {"?", "?"}},
      {{"1.5e3 in sci", "50% in scientific", "1/8 in sci", "true in sci"}, {"?", "?", "?", "?"}},
  });
}

TEST(Conversions, FractionsAreTheBestWithinAHundredThousand) {
  expect_sheets({
      {{"0.75 in frac", "0.1 in fraction", "true in frac", "1/3 + 1/6 in frac", "-0.2 in frac", "pi in frac"},
       {"?", "?", "?", "?", "?", "?"}},
  });
}

TEST(Conversions, PolarFollowsTheAngleSetting) {
  const std::vector<std::string> lines = {"3 + 4i in polar", "z = 3 + 4i", "z in polar", "-2 in polar",
                                          "2.5 in polar"};
  expect_sheets({{lines, {"?", "?", "?", "?", "?"}}}, with_angle_unit("deg"));
  expect_sheets({{lines, {"?", "?", "?", "?", "?"}}}, with_angle_unit("rad"));
  expect_sheets({{{"3 + 4i in polar"}, {"?"}}}, with_angle_unit("DEG"));
}

TEST(Conversions, CartesianKeepsNumbersAndEvaluatesExpressions) {
  expect_sheets({
      {{"3 in cartesian", "3e0 in cartesian", "1/4 in cartesian", "(3 + 4i) in cartesian",
        "sqrt(-4) in cartesian", "255 in hex in cartesian"},
       {"?", "?", "?", "?", "?", "?"}},
  });
}

TEST(Conversions, NumbersAreLabelledWithTheTargetUnit) {
  expect_sheets({
      {{"5e0 in km", "5e0 in kilometers", "5 in km", "5 in cm", "2.5 in usd", "3 in $", "1/4 in kg"},
       {"?", "?", "?", "?", "?", "?", "?"}},
  });
}

TEST(Conversions, QuantitiesConvertIntoTheTarget) {
  expect_sheets({
      {{"5 km to mi", "5 km in m", "5 km in m + 3", "6 ft in cm", "96 px in cm", "5 in in cm",
        "2 km in cm in m"},
       {"?", "?", "?", "?", "?", "?", "?"}},
      {{"0 C in F", "98.6 F in C", "850 MB + 1.2 GB in GB", "32 GiB in MiB", "3 weeks in hours"},
       {"?", "?", "?", "?", "?"}},
  });
}

TEST(Conversions, CurrenciesConvertWithTheirRates) {
  expect_sheets({
      {{"100 USD in EUR", "10 € in $", "0.5 BTC in USD", "100 usd in jpy"}, {"?", "?", "?", "?"}},
  });
  test::SheetOptions custom;
  custom.settings.custom_rates["eur"] = 1.25;  // US dollars per euro
  custom.settings.custom_rates["XYZ"] = 2;     // known only from the settings
  expect_sheets({{{"10 EUR in USD", "12.5 $ to euro", "3 usd in xyz", "3 usd in XYZ"}, {"?", "?", "?", "?"}}},
                custom);
}

TEST(Conversions, NumbersIntoAnglesAreReadInTheAngleSetting) {
  const std::vector<std::string> lines = {"1e0 in rad", "180 in rad",    "1 in degrees",
                                          "90 in turn", "90 deg in rad", "pi rad in deg"};
  expect_sheets({{lines, {"?", "?", "?", "?", "?", "?"}}}, with_angle_unit("deg"));
  expect_sheets({{lines, {"?", "?", "?", "?", "?", "?"}}}, with_angle_unit("rad"));
  expect_sheets({{{"1 in rad"}, {"?"}}}, with_angle_unit("Rad"));
}

TEST(Conversions, AKeywordThatNamesAUnitIsThatUnitAfterInOrTo) {
  expect_sheets({
      {{"1 hour in min", "90 s to min", "90 min in MIN", "120 sec in min + 1", "100 usd in sar"},
       {"?", "?", "?", "?", "?"}},
      {{"5 min in s", "min", "1 hour in minimum"}, {"?", "?", "?"}},
  });
}

TEST(Conversions, FailuresNameTheirCause) {
  expect_sheets({
      {{"\"abc\" in hex", "5 km in hex", "50% in bin", "\"abc\" in sci", "\"abc\" in frac"},
       {"?", "?", "?", "?", "?"}},
      {{"true in polar", "\"abc\" in cartesian", "true in km", "50% in km", "today in km"},
       {"?", "?", "?", "?", "?"}},
      {{"5e0 in parsecs", "5 km in kg", "10 px in kg", "5 km in parsecs", "x in", "5 in"},
       {"?", "?", "?", "?", "?", "?"}},
  });
}

TEST(Conversions, ValuesBeyondTheirFormOverflow) {
  expect_sheets({
      {{"1e20 in frac", "-1e19 in frac", "10^400 in km", "10^400 / 3 in sci", "10^400 in polar",
        "1e300 km in mm"},
       {"?", "?", "?", "?", "?", "?"}},
      {{"1e300 TB in bit"}, {"?"}},
  });
}

}  // namespace
}  // namespace kiv
