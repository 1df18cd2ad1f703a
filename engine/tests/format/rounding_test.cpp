/*
 * Checks the numeric side of the settings: round_to_config, which returns a double and not text,
 * and radians_to_angle_unit. Rounding is driven by the places and a mode word, and the tests cover
 * each mode, unrecognised words, the cap on places, near ties and values that must come back
 * untouched. Results are compared with exact equality, so a result even one bit away from the
 * expected double fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

struct RoundingRow {
  double x;
  EngineConfig config;
  double expected;
};

// Rounding works on the value scaled by a power of ten: 0.125 at 2 places becomes 12.5, which
// halfeven takes to 12 (0.12) and HalfUp to 13 (0.13). The negative rows tell the directed modes
// apart: floor takes -1.2 to -2, while trunc and ceil take -1.8 to -1.
TEST(RoundToConfig, EachModeRoundsTheScaledValue) {
  const RoundingRow rows[] = {
      {2.5, Settings().places(0).mode("halfeven"), 2},
      {3.5, Settings().places(0).mode("halfeven"), 4},
      {-2.5, Settings().places(0).mode("halfeven"), -2},
      {2.6, Settings().places(0).mode("halfeven"), 3},
      {0.125, Settings().places(2).mode("halfeven"), 0.12},
      {0.125, Settings().places(2).mode("half_even"), 0.12},
      {0.125, Settings().places(2).mode("HALF_EVEN"), 0.12},
      {2.5, Settings().places(0).mode("HalfUp"), 3},
      {3.5, Settings().places(0).mode("HalfUp"), 4},
      {-2.5, Settings().places(0).mode("HalfUp"), -3},
      {0.125, Settings().places(2).mode("HalfUp"), 0.13},
      {-1.2, Settings().places(0).mode("floor"), -2},
      {1.8, Settings().places(0).mode("FLOOR"), 1},
      {-1.8, Settings().places(0).mode("trunc"), -1},
      {1.8, Settings().places(0).mode("trunc"), 1},
      {-1.8, Settings().places(0).mode("ceil"), -1},
      {1.2, Settings().places(0).mode("Ceil"), 2},
      {1.23456, Settings().places(3).mode("floor"), 1.234},
      {1.23411, Settings().places(3).mode("ceil"), 1.235},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " " << row.config.rounding_mode << " "
                                    << int(row.config.decimal_places));
    EXPECT_EQ(round_to_config(row.x, row.config), row.expected);
  }
}

// Both signs are needed to identify the fallback: ceil would also give 3 for 2.5 but -2 for -2.5,
// and floor would give -3 but 2. The word must match whole apart from letter case, so a trailing
// space or full-width letters make it unknown.
TEST(RoundToConfig, UnknownModeWordsRoundHalvesAwayFromZero) {
  for (const char* mode : {"", "half_up", "bankers", "nearest", "Halfeven ", "ＣＥＩＬ"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(round_to_config(2.5, Settings().places(0).mode(mode)), 3);
    EXPECT_EQ(round_to_config(-2.5, Settings().places(0).mode(mode)), -3);
  }
}

TEST(RoundToConfig, PlacesAboveTwelveBehaveAsTwelve) {
  const EngineConfig twelve = Settings().places(12);
  for (uint8_t places : {13, 20, 255}) {
    EXPECT_EQ(round_to_config(1.0 / 3, Settings().places(places)), round_to_config(1.0 / 3, twelve));
  }
  // The loop only compares results with each other; this fixes the value they share.
  EXPECT_EQ(round_to_config(1.0 / 3, twelve), 0.333333333333);
}

TEST(RoundToConfig, NonFiniteValuesPassUnchanged) {
  const EngineConfig config;
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(round_to_config(std::nan(""), config)));
  EXPECT_EQ(round_to_config(INFINITY, config), INFINITY);
  EXPECT_EQ(round_to_config(-INFINITY, config), -INFINITY);
}

// A scaled value very close to a half is treated as the half, which absorbs the error of scaling.
// 2.5000000000005 is 5e-13 away and goes to the even 2, while 2.500000000002 is 2e-12 away and
// goes to 3, so the tolerance lies between those distances.
TEST(RoundToConfig, HalfEvenCountsNearTiesAsTies) {
  const RoundingRow rows[] = {
      {2.5000000000005, Settings().places(0).mode("halfeven"), 2},
      {3.4999999999995, Settings().places(0).mode("halfeven"), 4},
      {2.500000000002, Settings().places(0).mode("halfeven"), 3},
      {2.5000000000005, Settings().places(0), 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " " << row.config.rounding_mode);
    EXPECT_EQ(round_to_config(row.x, row.config), row.expected);
  }
}

TEST(RoundToConfig, ValuesAlreadyExactAtThePlacesAreUnchanged) {
  // Scaling these would perturb them (the product needs more than 53 bits) or overflow.
  const double largest = std::numeric_limits<double>::max();
  for (const char* mode : {"HalfUp", "ceil", "floor", "trunc", "halfeven"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(round_to_config(1e15 + 0.125, Settings().mode(mode)), 1e15 + 0.125);
    EXPECT_EQ(round_to_config(4503599627370495.5, Settings().places(12).mode(mode)), 4503599627370495.5);
    EXPECT_EQ(round_to_config(1e305, Settings().places(12).mode(mode)), 1e305);
    EXPECT_EQ(round_to_config(-largest, Settings().places(12).mode(mode)), -largest);
    // The two zeros compare equal, so a result of either sign passes.
    EXPECT_EQ(round_to_config(-0.0, Settings().mode(mode)), 0.0);
  }
}

// Any other word, the empty one and " rad" with its leading space included, selects degrees.
TEST(RadiansToAngleUnit, OnlyRadInAnyAsciiCaseKeepsRadians) {
  const double pi = std::numbers::pi;
  for (const char* unit : {"rad", "RAD", "Rad"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(radians_to_angle_unit(pi, Settings().angle(unit)), pi);
  }
  for (const char* unit : {"deg", "DEG", "", "radians", "grad", " rad"}) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(radians_to_angle_unit(pi, Settings().angle(unit)), 180.0);
  }
}

}  // namespace
}  // namespace kiv
