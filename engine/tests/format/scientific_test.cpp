/*
 * Checks format_scientific: a mantissa with one leading digit, a fixed number of places and a bare
 * exponent. It takes the places and the decimal separator from the settings, and the tests show
 * where it departs from the fixed notation in rounding, signs and words.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

struct ScientificRow {
  double x;
  EngineConfig config;
  std::string expected;
};

// Unlike the fixed notation, trailing zeros stay and negative zero keeps its sign. Places above 12
// count as 12, and the thousands separator has no effect. 5e-324 prints as 4.9407e-324 because
// that is the value of the smallest double.
TEST(FormatScientific, OneLeadingDigitThePlacesAndAPlainExponent) {
  const ScientificRow rows[] = {
      {12345, {}, "1.2345e4"},
      {0.00012345, {}, "1.2345e-4"},
      {-0.00012345, {}, "-1.2345e-4"},
      {1, {}, "1.0000e0"},
      {0, {}, "0.0000e0"},
      {-0.0, {}, "-0.0000e0"},
      {12345, Settings().places(0), "1e4"},
      {123456, Settings().places(2), "1.23e5"},
      {1e300, {}, "1.0000e300"},
      {-1e-300, Settings().places(1), "-1.0e-300"},
      {5e-324, {}, "4.9407e-324"},
      {1.0 / 3, Settings().places(20), "3.333333333333e-1"},
      {2.0 / 3, Settings().places(12), "6.666666666667e-1"},
      {1234567, Settings().thousands("'"), "1.2346e6"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(format_scientific(row.x, row.config), row.expected);
  }
}

// These settings leave the rounding mode at its default, under which round_to_config takes halves
// away from zero, yet 2.5 gives 2 here: the digits do not follow that mode.
TEST(FormatScientific, HalfwayDigitsRoundToEvenOnTheBinaryValue) {
  const EngineConfig none = Settings().places(0);
  EXPECT_EQ(format_scientific(2.5, none), "2e0");
  EXPECT_EQ(format_scientific(3.5, none), "4e0");
  EXPECT_EQ(format_scientific(1.25, Settings().places(1)), "1.2e0");
  // 1.15 is stored a little below the half.
  EXPECT_EQ(format_scientific(1.15, Settings().places(1)), "1.1e0");
}

TEST(FormatScientific, DecimalSeparatorReplacesThePoint) {
  EXPECT_EQ(format_scientific(12345, Settings().decimal(",")), "1,2345e4");
  EXPECT_EQ(format_scientific(-1.5, Settings().places(1).decimal("\u066B")), "-1\u066B5e0");
  // With no places there is no point to replace.
  EXPECT_EQ(format_scientific(12345, Settings().places(0).decimal(",")), "1e4");
}

// Infinity is "inf" here but "Infinity" in format_with_precision.
TEST(FormatScientific, NonFiniteValuesUseTheNotationsWords) {
  EXPECT_EQ(format_scientific(std::nan(""), {}), "NaN");
  EXPECT_EQ(format_scientific(INFINITY, {}), "inf");
  EXPECT_EQ(format_scientific(-INFINITY, {}), "-inf");
}

}  // namespace
}  // namespace kiv
