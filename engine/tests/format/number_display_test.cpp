#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

struct DisplayRow {
  double x;
  EngineConfig config;
  std::string expected;
};

void expect_rows(std::initializer_list<DisplayRow> rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "x=" << row.x << " places=" << int(row.config.decimal_places)
                                    << " mode=" << row.config.rounding_mode);
    EXPECT_EQ(format_number(row.x, row.config), row.expected);
  }
}

TEST(FormatNumber, IntegersAreGroupedByThousands) {
  expect_rows({
      {1234567, {}, "1,234,567"},
      {-1234567, {}, "-1,234,567"},
      {2, {}, "2"},
      {999, {}, "999"},
      {1000, {}, "1,000"},
      {0, {}, "0"},
      {1234567, Settings().thousands(""), "1234567"},
      {1000, Settings().thousands(" "), "1 000"},
  });
}

TEST(FormatNumber, FractionsKeepAtMostTheConfiguredPlacesWithoutTrailingZeros) {
  expect_rows({
      {0.1 + 0.2, {}, "0.3"},
      {1234567.25, {}, "1,234,567.25"},
      {1.0 / 3, {}, "0.3333"},
      {2.0 / 3, {}, "0.6667"},
      {0.99999, {}, "1"},
      {123456789012.345678, {}, "123,456,789,012.3457"},
      {1.5, Settings().places(1), "1.5"},
      {1.0 / 3, Settings().places(12), "0.333333333333"},
      {3.14159265358979, Settings().places(12), "3.14159265359"},
  });
}

TEST(FormatNumber, PlacesAboveTwelveBehaveAsTwelve) {
  expect_rows({
      {1.0 / 3, Settings().places(13), "0.333333333333"},
      {1.0 / 3, Settings().places(20), "0.333333333333"},
      {2.0 / 3, Settings().places(255), "0.666666666667"},
  });
}

TEST(FormatNumber, ZeroPlacesRoundByTheConfiguredMode) {
  expect_rows({
      {2.5, Settings().places(0).mode("halfeven"), "2"},
      {3.5, Settings().places(0).mode("halfeven"), "4"},
      {2.5, Settings().places(0).mode("HALF_EVEN"), "2"},
      {2.5, Settings().places(0).mode("HalfUp"), "3"},
      {-2.5, Settings().places(0).mode("HalfUp"), "-3"},
      {-1.2, Settings().places(0).mode("floor"), "-2"},
      {-1.8, Settings().places(0).mode("trunc"), "-1"},
      {-1.8, Settings().places(0).mode("ceil"), "-1"},
      {1234567.5, Settings().places(0), "1,234,568"},
  });
}

TEST(FormatNumber, RoundingModesApplyAtThePlaces) {
  expect_rows({
      {0.125, Settings().places(2).mode("halfeven"), "0.12"},
      {0.125, Settings().places(2), "0.13"},
      {0.00001, Settings().mode("ceil"), "0.0001"},
      {-0.00001, Settings().mode("floor"), "-0.0001"},
      {1.99999, Settings().mode("trunc"), "1.9999"},
      {0.00005, {}, "0.0001"},
      {-0.00005, {}, "-0.0001"},
  });
}

TEST(FormatNumber, NegativeZeroShowsZeroAndValuesRoundingToZeroShowScientific) {
  expect_rows({
      {-0.0, {}, "0"},
      {0.0, Settings().places(0), "0"},
      {-0.00001, {}, "-1.0000e-5"},
      {-0.00001, Settings().mode("ceil"), "-1.0000e-5"},
      {0.00001, Settings().mode("trunc"), "1.0000e-5"},
      {2.0611536224385579e-9, {}, "2.0612e-9"},
      {1e-300, Settings().places(12), "1.000000000000e-300"},
      {0.4, Settings().places(0), "4e-1"},
      {0.00001, Settings().decimal(","), "1,0000e-5"},
      {-0.25, {}, "-0.25"},
      {-0.5, Settings().places(1), "-0.5"},
  });
}

// Below the default places a value they show in fixed notation keeps the single digit it shows
// where it first appears, so that fewer places never show more of it; one shown in scientific
// notation at the default places keeps the digits of its places.
TEST(FormatNumber, FewerPlacesNeverShowMoreDigitsOfAValueRoundedAway) {
  const double pi = 3.141592653589793;
  expect_rows({
      {pi / 1000, Settings().places(0), "3e-3"},
      {pi / 1000, Settings().places(2), "3e-3"},
      {pi / 1000, Settings().places(3), "0.003"},
      {pi / 1000, Settings().places(4), "0.0031"},
      {-pi / 100, Settings().places(1), "-3e-2"},
      {-pi / 100, Settings().places(2), "-0.03"},
      {0.0096, Settings().places(1), "1e-2"},
      {0.0096, Settings().places(2), "0.01"},
      {pi * 1e-5, Settings().places(2), "3.14e-5"},
      {pi * 1e-5, Settings().places(4), "3.1416e-5"},
      {pi * 1e-12, Settings().places(3), "3.142e-12"},
  });
}

TEST(FormatNumber, SeparatorsFollowTheSettings) {
  expect_rows({
      {1234567.25, Settings().thousands(".").decimal(","), "1.234.567,25"},
      {1234567.25, Settings().thousands(""), "1234567.25"},
      {1234567.25, Settings().thousands("\u2019"), "1\u2019234\u2019567.25"},
      {1234567.25, Settings().thousands(" -- "), "1 -- 234 -- 567.25"},
      {-0.25, Settings().decimal("\u066B"), "-0\u066B25"},
      {1234.5, Settings().thousands("\u202F").decimal(" dot "), "1\u202F234 dot 5"},
  });
}

// The mark reads the digits back through the separators the settings write: a float shown in
// full stays unmarked, a cut one is marked, whatever the separators (a separator equal to the
// decimal point included).
TEST(FloatMark, MarksCutDigitsWhateverTheSeparators) {
  struct Row {
    double x;
    EngineConfig config;
    std::string expected;
  };
  const Row rows[] = {
      {1234567.25, Settings(), "1,234,567.25"},
      {1234567.25, Settings().thousands(".").decimal(","), "1.234.567,25"},
      {1234567.123456, Settings().thousands(".").decimal(","), "\u2248 1.234.567,1235"},
      {1234.5, Settings().thousands("\u202F").decimal(" dot "), "1\u202F234 dot 5"},
      {1.0 / 3, Settings().thousands("\u202F").decimal(" dot "), "\u2248 0 dot 3333"},
      {-0.25, Settings().decimal("\u066B"), "-0\u066B25"},
      {1234.5, Settings().thousands(".").decimal("."), "1.234.5"},
      {1234.56789, Settings().thousands(".").decimal("."), "\u2248 1.234.5679"},
      {2.0612e-9, Settings(), "2.0612e-9"},
      {2.06123e-9, Settings(), "\u2248 2.0612e-9"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(format_float_result(row.x, row.config), row.expected) << row.x;
    EXPECT_EQ(shows_float(row.x, row.config), row.expected.find("\u2248") == std::string::npos) << row.x;
  }
}

// At the places the settings offer beyond the default, a float shows the digits it holds (its
// shortest form that reads back), never the noise of its binary value.
TEST(FormatNumber, FloatsShowNoDigitsBeyondTheirOwnAtAnyPlaces) {
  expect_rows({
      {1234567.891, Settings().places(10), "1,234,567.891"},
      {1234567.891, Settings().places(15), "1,234,567.891"},
      {98765.4321, Settings().places(15), "98,765.4321"},
      {123456.789, Settings().places(15), "123,456.789"},
      {0.1 + 0.2, Settings().places(15), "0.3"},
      {std::exp(30.0), Settings().places(10), "10,686,474,581,524.463"},
      {std::exp(30.0), Settings().places(4), "10,686,474,581,524.463"},
      {std::exp(30.0), Settings().places(2), "10,686,474,581,524.46"},
      {std::exp(30.0), Settings().places(0), "10,686,474,581,524"},
      {174524064372835.125, Settings().places(4), "174,524,064,372,835.12"},
      {9007199254740992.0 / 1000, Settings().places(15), "9,007,199,254,740.992"},
      {1.0 / 3, Settings().places(10), "0.3333333333"},
  });
}

// A double holds 15 significant digits for certain: a text that shows more of a float's digits is
// marked, in both modes; a whole float below 10^15 is the number it shows, and from there its 16th
// digit is a computation's rounding.
TEST(FloatMark, MarksMoreThanFifteenSignificantDigits) {
  struct Row {
    double x;
    EngineConfig config;
    std::string expected;
  };
  const Row rows[] = {
      {std::exp(30.0), Settings(), "\u2248 10,686,474,581,524.463"},
      {std::exp(30.0), Settings().decimals().places(10), "\u2248 10,686,474,581,524.463"},
      {174524064372835.125, Settings().decimals(), "\u2248 174,524,064,372,835.12"},
      {1234567890.123456, Settings().places(12), "\u2248 1,234,567,890.123456"},
      {123456789012.345, Settings().places(12), "123,456,789,012.345"},
      {1e15 + 0.5, Settings().places(1), "\u2248 1,000,000,000,000,000.5"},
      {4503599627370497.0, Settings().places(15), "\u2248 4,503,599,627,370,497"},
      {999999999999999.0, Settings().places(15), "999,999,999,999,999"},
      {1234567.891, Settings().decimals().places(15), "1,234,567.891"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(format_float_result(row.x, row.config), row.expected) << row.x;
  }
}

TEST(FormatNumber, IntegralValuesFromTheLimitToSixtyFourBitsAreGrouped) {
  expect_rows({
      {1e15, {}, "1,000,000,000,000,000"},
      {1e15, Settings().places(0), "1,000,000,000,000,000"},
      {-1e15, Settings().thousands("'"), "-1'000'000'000'000'000"},
      {999999999999999.9, Settings().places(0), "1,000,000,000,000,000"},
      {1234567890123456789.0, {}, "1,234,567,890,123,456,768"},
      {-9223372036854775808.0, {}, "-9,223,372,036,854,775,808"},
  });
}

// Past 2^53 every double is a whole number: it shows the digits of that number, grouped at any
// length, never zeros in place of them; from 10^21 on, scientific notation.
TEST(FormatNumber, FloatsPastTwoToTheFiftyThreeShowTheWholeNumberTheyHold) {
  expect_rows({
      {9223372036854775808.0, {}, "9,223,372,036,854,775,808"},
      {1e20, {}, "100,000,000,000,000,000,000"},
      {-1e20, Settings().places(0), "-100,000,000,000,000,000,000"},
      {1e18 / 3, {}, "333,333,333,333,333,312"},
      {1e18 / 3, Settings().thousands(""), "333333333333333312"},
      {2.0 / 3 * 1e20, {}, "66,666,666,666,666,663,936"},
      {9007199254740992.0, {}, "9,007,199,254,740,992"},
      {9007199254740994.0, {}, "9,007,199,254,740,994"},
      {9007199254740990.0, {}, "9,007,199,254,740,990"},
      {9007199254740991.0, {}, "9,007,199,254,740,991"},
      {999999999999999868928.0, {}, "999,999,999,999,999,868,928"},
      {1e21, {}, "1.0000e21"},
      {1e23, {}, "1.0000e23"},
      {6.022e23, {}, "6.0220e23"},
      {-1.23e50, Settings().places(0), "-1e50"},
      {1e30 / 3, {}, "3.3333e29"},
      {1e300, {}, "1.0000e300"},
      {1e305, Settings().places(12), "1.000000000000e305"},
      {-std::numeric_limits<double>::max(), {}, "-1.7977e308"},
  });
  EXPECT_EQ(format_with_precision(1e23, 6), "100000000000000000000000");
  EXPECT_EQ(format_with_precision(1e18 / 3, 6), "333,333,333,333,333,300");
}

TEST(FormatNumber, FractionsAboveTheLimitShowTheDigitsTheFloatHolds) {
  // Doubles there are multiples of 1/8 or coarser: 1e15 + 0.125 holds the digits
  // 1000000000000000.1, never the three decimals of its binary value.
  expect_rows({
      {1e15 + 0.125, {}, "1,000,000,000,000,000.1"},
      {1e15 + 0.5, Settings().places(1), "1,000,000,000,000,000.5"},
      {-(1e15 + 0.25), Settings().places(2), "-1,000,000,000,000,000.2"},
      {1e15 + 0.7, {}, "1,000,000,000,000,000.8"},
      {1e15 + 0.7, Settings().places(2), "1,000,000,000,000,000.8"},
      {4503599627370495.5, Settings().places(12), "4,503,599,627,370,495.5"},
  });
}

TEST(FormatNumber, NonFiniteValuesHaveFixedWords) {
  const EngineConfig odd = Settings().places(0).mode("floor").decimal(",");
  for (const EngineConfig& config : {EngineConfig{}, odd}) {
    EXPECT_EQ(format_number(std::nan(""), config), "NaN");
    EXPECT_EQ(format_number(-std::nan(""), config), "NaN");
    EXPECT_EQ(format_number(INFINITY, config), "Infinity");
    EXPECT_EQ(format_number(-INFINITY, config), "-Infinity");
  }
}

}  // namespace
}  // namespace kiv
