// The samples of a function plot are the sheet's own values of the expression at each x: a plot of
// sin(x) reads x in the angle unit of the settings, degrees by default, as a line sin(x) does. An
// angle tagged as radians, or the radian setting, gives the full wave; polar and parametric curves
// over a turn are sampled in radians whatever the setting.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::curve_of;
using test_support::last_line_value;
using test_support::settings_with_angle_unit;

constexpr double kPi = std::numbers::pi;

TEST(PlotAngleUnit, XValuesAreTheRangeSampledEvenly) {
  const std::optional<Value> plot_value = last_line_value("plot sin(x) from 0 to 2pi");
  const Value::Plot& plot = curve_of(plot_value);
  ASSERT_EQ(plot.xs.size(), 100u);
  EXPECT_EQ(plot.xs.front(), 0);
  EXPECT_NEAR(plot.xs.back(), 2 * kPi, 1e-15);
  EXPECT_NEAR(plot.xs[1], 2 * kPi / 99, 1e-15);
  EXPECT_EQ(plot.x_min, 0);
  EXPECT_NEAR(plot.x_max, 2 * kPi, 1e-15);
}

TEST(PlotAngleUnit, DegreesByDefaultAsInTheSheet) {
  const std::optional<Value> plot_value = last_line_value("plot sin(x) from 0 to 2pi");
  const Value::Plot& plot = curve_of(plot_value);
  ASSERT_EQ(plot.ys.size(), 100u);
  for (size_t i = 0; i < plot.xs.size(); i += 33)
    EXPECT_NEAR(plot.ys[i], std::sin(plot.xs[i] * kPi / 180), 1e-15);
  EXPECT_NEAR(plot.y_max, std::sin(2 * kPi * kPi / 180), 1e-15);  // about 0.109

  const std::optional<Value> wide_value = last_line_value("plot sin(x) from -180 to 180");
  const Value::Plot& wide = curve_of(wide_value);
  EXPECT_NEAR(wide.y_max, 1, 2e-4);
  EXPECT_NEAR(wide.y_min, -1, 2e-4);
  EXPECT_EQ(test_support::last_line_text("sin(90)", engine_config_default()), "1");
}

TEST(PlotAngleUnit, RadiansBySettingOrByTag) {
  const EngineConfig radians = settings_with_angle_unit("rad");
  const std::optional<Value> set_value = last_line_value("plot sin(x) from 0 to 2pi", radians);
  const Value::Plot& set = curve_of(set_value);
  const std::optional<Value> tagged_value = last_line_value("plot sin(x * 1 rad) from 0 to 2pi");
  const Value::Plot& tagged = curve_of(tagged_value);
  ASSERT_EQ(set.ys.size(), 100u);
  ASSERT_EQ(tagged.ys.size(), 100u);
  for (size_t i = 0; i < set.xs.size(); ++i) {
    EXPECT_NEAR(set.ys[i], std::sin(set.xs[i]), 1e-15);
    EXPECT_NEAR(tagged.ys[i], std::sin(tagged.xs[i]), 1e-12);
  }
  EXPECT_NEAR(set.y_max, 1, 1e-3);
  EXPECT_NEAR(set.y_min, -1, 1e-3);
}

TEST(PlotAngleUnit, CurvesOverATurnAreInRadians) {
  const std::optional<Value> circle_value = last_line_value("plot cos(t), sin(t)");
  const Value::Plot& circle = curve_of(circle_value);
  ASSERT_EQ(circle.xs.size(), 150u);
  EXPECT_NEAR(circle.xs.front(), 1, 1e-15);
  EXPECT_NEAR(circle.x_min, -1, 1e-3);
  EXPECT_NEAR(circle.y_max, 1, 1e-3);
}

}  // namespace
}  // namespace kiv
