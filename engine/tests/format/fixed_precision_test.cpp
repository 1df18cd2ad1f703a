/*
 * Pins the text of format_with_precision, which takes a value and a number of places but no
 * settings, so its separators are fixed. The table tests loop over rows and compare whole strings;
 * the later ones probe very many places, non-finite input and the limit on places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

struct PrecisionRow {
  double x;
  unsigned places;
  std::string expected;
};

// The places are an upper bound: trailing zeros go, so 2 at 6 places is "2". Halves round away
// from zero (2.5 gives 3, -2.5 gives -3), and -0.0000001 rounds to zero and loses its sign.
TEST(FormatWithPrecision, WritesCommasAndAPointWhateverTheSettings) {
  const PrecisionRow rows[] = {
      {1234567, 6, "1,234,567"},
      {1.0 / 3, 6, "0.333333"},
      {-0.5, 6, "-0.5"},
      {2, 6, "2"},
      {0.1 + 0.2, 6, "0.3"},
      {1234567.891, 6, "1,234,567.891"},
      {-1234.5, 6, "-1,234.5"},
      {-0.0000001, 6, "0"},
      {0.9999999, 6, "1"},
      {3.14159, 2, "3.14"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {-0.25, 1, "-0.3"},
      // 2.675 is stored just below the half, but its scaled product rounds to exactly 267.5.
      {2.675, 2, "2.68"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " places " << row.places);
    EXPECT_EQ(format_with_precision(row.x, row.places), row.expected);
  }
}

TEST(FormatWithPrecision, LargeValuesAreGroupedOnlyWhenAFractionRemains) {
  const PrecisionRow rows[] = {
      {1e20, 6, "100000000000000000000"},
      {1e15, 6, "1000000000000000"},
      {1e15 + 0.5, 6, "1,000,000,000,000,000.5"},
      {-(1e15 + 0.25), 2, "-1,000,000,000,000,000.25"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " places " << row.places);
    EXPECT_EQ(format_with_precision(row.x, row.places), row.expected);
  }
}

TEST(FormatWithPrecision, ManyPlacesShowTheExactBinaryValue) {
  const std::string exact = "0.1000000000000000055511151231257827021181583404541015625";
  EXPECT_EQ(format_with_precision(0.1, 60), exact);
  EXPECT_EQ(format_with_precision(0.1, 400), exact);
  EXPECT_EQ(format_with_precision(0.1, 65535), exact);
  const std::string tiny = format_with_precision(1e-300, 400);
  // The 402 characters are "0." and 400 places. The first 302 of them end with the 1 at place 300,
  // so index 302 below is place 301, where the binary error of 1e-300 begins to show.
  EXPECT_EQ(tiny.size(), 402u);
  EXPECT_EQ(tiny.substr(0, 302), "0." + std::string(299, '0') + "1");
  EXPECT_EQ(tiny.substr(302, 20), "00000000000000002505");
}

TEST(FormatWithPrecision, NonFiniteValuesHaveFixedWords) {
  EXPECT_EQ(format_with_precision(std::nan(""), 6), "NaN");
  EXPECT_EQ(format_with_precision(INFINITY, 6), "Infinity");
  EXPECT_EQ(format_with_precision(-INFINITY, 2), "-Infinity");
}

// The test of 0.1 above is accepted at 65535 places, so 65536 is the first count refused.
TEST(FormatWithPrecision, RefusesMoreThan65535Places) {
  try {
    (void)format_with_precision(1.5, 65536);
    FAIL() << "expected a panic";
  } catch (const EnginePanic& panic) {
    EXPECT_STREQ(panic.what(), "Formatting argument out of range");
  }
}

}  // namespace
}  // namespace kiv
