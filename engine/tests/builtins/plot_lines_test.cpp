#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::curve_of;
using test_support::expect_lines;
using test_support::last_line_value;
using test_support::LineCase;
using test_support::settings_with_angle_unit;
using test_support::surface_of;

std::vector<std::string> series_names(const Value::Plot& plot) {
  std::vector<std::string> names;
  for (const auto& series : plot.series) names.push_back(series.name);
  return names;
}

TEST(FunctionPlots, SampleAHundredPointsOverTheRange) {
  std::optional<Value> value = last_line_value("plot x^2");
  const Value::Plot& plot = curve_of(value);
  ASSERT_EQ(plot.xs.size(), 100u);
  EXPECT_EQ(plot.xs.front(), -10);
  EXPECT_EQ(plot.xs.back(), 10);
  EXPECT_EQ(plot.xs[1], -10 + 20.0 / 99);
  EXPECT_EQ(plot.label, "f(x)");
  EXPECT_EQ(plot.x_min, -10);
  EXPECT_EQ(plot.x_max, 10);
  EXPECT_EQ(plot.y_max, 100);
  EXPECT_EQ(plot.ys, plot.series.at(0).values);

  std::optional<Value> reversed = last_line_value("plot x^2 from 5 to -5");
  std::optional<Value> forward = last_line_value("plot x^2 from -5 to 5");
  EXPECT_EQ(curve_of(reversed).xs, curve_of(forward).xs);
  EXPECT_EQ(curve_of(reversed).x_min, -5);
}

// A minus before a power of the variable negates the power, as in the sheet's own lines: the bell
// and the downward parabola come out as written.
TEST(FunctionPlots, AMinusBeforeAPowerNegatesIt) {
  std::optional<Value> bell = last_line_value("plot e^(-x^2) from -3 to 3");
  const Value::Plot& curve = curve_of(bell);
  ASSERT_EQ(curve.ys.size(), 100u);
  EXPECT_NEAR(*std::max_element(curve.ys.begin(), curve.ys.end()), 1, 1e-3);
  EXPECT_NEAR(curve.ys.front(), std::exp(-9), 1e-9);
  EXPECT_LE(curve.y_max, 1.1);

  std::optional<Value> parabola = last_line_value("plot -x^2 + 4");
  const Value::Plot& down = curve_of(parabola);
  ASSERT_EQ(down.ys.size(), 100u);
  EXPECT_EQ(down.ys.front(), -96);
  EXPECT_LT(down.ys.front(), down.ys[50]);

  std::optional<Value> saddle = last_line_value("plot3d -x^2 - y^2");
  const Value::Plot3d& cap = surface_of(saddle);
  ASSERT_FALSE(cap.zs.empty());
  EXPECT_LE(*std::max_element(cap.zs.begin(), cap.zs.end()), 0);
}

// A fold over a range that grows with x is sampled at its exact value, in both modes: the sum and
// the mean of 1 .. round(x).
TEST(FunctionPlots, SampleFoldsOverGrowingRanges) {
  EngineConfig decimal = engine_config_default();
  decimal.exact_mode = false;
  for (const EngineConfig& settings : {engine_config_default(), decimal}) {
    const Value::Plot sums = curve_of(last_line_value("plot sum(1 .. x) from 1 to 100000", settings));
    const Value::Plot means = curve_of(last_line_value("plot avg(1 .. x) from 1 to 100000", settings));
    ASSERT_EQ(sums.xs.size(), 100u);
    ASSERT_EQ(means.xs, sums.xs);
    for (size_t i = 0; i < sums.xs.size(); ++i) {
      const double n = std::round(sums.xs[i]);
      EXPECT_EQ(sums.ys[i], n * (n + 1) / 2) << sums.xs[i];
      EXPECT_EQ(means.ys[i], (n + 1) / 2) << sums.xs[i];
    }
    EXPECT_EQ(sums.y_max, 5000050000.0);
  }
}

TEST(FunctionPlots, NameTheirSeries) {
  std::optional<Value> two = last_line_value("plot x^2, 2x from -3 to 3");
  const Value::Plot& plot = curve_of(two);
  EXPECT_EQ(series_names(plot), (std::vector<std::string>{"f(x)", "s2"}));
  EXPECT_EQ(plot.label, "f(x), s2");
  ASSERT_EQ(plot.series.size(), 2u);
  EXPECT_EQ(plot.series[1].values.front(), -6);
  EXPECT_EQ(plot.series[1].values.back(), 6);
  EXPECT_EQ(plot.y_min, -6);
  EXPECT_EQ(plot.y_max, 9);

  std::optional<Value> named = last_line_value("f(t) = t + 1\nplot f, sin, g(x) = 2, h = x");
  EXPECT_EQ(series_names(curve_of(named)), (std::vector<std::string>{"f(x)", "sin(x)", "g(x)", "h"}));

  std::optional<Value> defined = last_line_value("plot y = 2x");
  const Value::Plot& line = curve_of(defined);
  EXPECT_EQ(line.label, "y");
  EXPECT_EQ(line.ys.front(), -20);
  EXPECT_EQ(line.ys.back(), 20);

  std::optional<Value> sine = last_line_value("plot sin");
  EXPECT_EQ(curve_of(sine).label, "sin(x)");
  EXPECT_NEAR(curve_of(sine).ys.back(), std::sin(10 * std::numbers::pi / 180), 1e-15);
}

// A superscript glued to the letter a plot varies raises it, exactly as "^" does, also where the
// letter spells a unit and where the sheet binds it or its other case.
TEST(FunctionPlots, ASuperscriptRaisesTheAxisLetterItIsGluedTo) {
  const struct {
    const char* superscript;
    const char* caret;
    double last;  // the sample at the end of the range
  } rows[] = {
      {"plot 4.9s² from 0 to 2", "plot 4.9s^2 from 0 to 2", 19.6},
      {"plot 2 m² from 0 to 3", "plot 2 m^2 from 0 to 3", 18},
      {"plot 2m² from 0 to 3", "plot 2m^2 from 0 to 3", 18},
      {"plot m² + 1 from 0 to 2", "plot m^2 + 1 from 0 to 2", 5},
      {"plot 2 h³ from 0 to 3", "plot 2 h^3 from 0 to 3", 54},
      {"M = 2\nplot 2 m² from 0 to 3", "M = 2\nplot 2 m^2 from 0 to 3", 18},
      {"m = 2\nplot 9.81m² from 0 to 2", "m = 2\nplot 9.81m^2 from 0 to 2", 39.24},
  };
  EngineConfig decimal = engine_config_default();
  decimal.exact_mode = false;
  for (const EngineConfig& settings : {engine_config_default(), decimal}) {
    for (const auto& row : rows) {
      const Value::Plot raised = curve_of(last_line_value(row.superscript, settings));
      const Value::Plot written = curve_of(last_line_value(row.caret, settings));
      ASSERT_EQ(raised.ys.size(), 100u) << row.superscript;
      EXPECT_EQ(raised.ys, written.ys) << row.superscript;
      EXPECT_NEAR(raised.ys.back(), row.last, 1e-12) << row.superscript;
    }
  }
}

TEST(FunctionPlots, FollowTheAngleSetting) {
  std::optional<Value> rad = last_line_value("plot sin(x) from 0 to 2", settings_with_angle_unit("rad"));
  EXPECT_NEAR(curve_of(rad).ys.back(), std::sin(2.0), 1e-15);
  std::optional<Value> deg = last_line_value("plot sin(x) from 0 to 90");
  EXPECT_NEAR(curve_of(deg).ys.back(), 1, 1e-15);
}

TEST(FunctionPlots, KeepFailedSamplesAsGaps) {
  std::optional<Value> root = last_line_value("plot sqrt(x)");
  const Value::Plot& plot = curve_of(root);
  EXPECT_TRUE(std::isnan(plot.ys.front()));
  EXPECT_FALSE(std::isnan(plot.ys.back()));
  EXPECT_EQ(plot.y_min, std::sqrt(plot.xs[50]));

  std::optional<Value> nothing = last_line_value("plot 1/0");
  EXPECT_TRUE(std::isnan(curve_of(nothing).ys[0]));
  EXPECT_EQ(curve_of(nothing).y_min, 0);
  EXPECT_EQ(curve_of(nothing).y_max, 1);

  std::optional<Value> flat = last_line_value("plot 3");
  EXPECT_EQ(curve_of(flat).y_min, 2);
  EXPECT_EQ(curve_of(flat).y_max, 4);
}

TEST(PlotLines, RestoreTheirVariablesAndSettings) {
  const LineCase cases[] = {
      {"x = 4\nplot x^2\nx", "4"},
      {"plot x^2\nx", "Undefined variable: 'x'"},
      {"plot cos(t), sin(t)\nsin(90)", "1"},
      {"plot r = 2*theta\nsin(90)", "1"},
      {"plot3d cos(u), sin(u), v\nsin(90)", "1"},
      {"plot x^2", "plot f(x)"},
  };
  expect_lines(cases);
}

TEST(CurvePlots, PolarAndParametricSampleInRadians) {
  std::optional<Value> circle = last_line_value("plot cos(t), sin(t)");
  const Value::Plot& c = curve_of(circle);
  ASSERT_EQ(c.xs.size(), 150u);
  EXPECT_EQ(c.label, "cos(t), sin(t)");
  EXPECT_EQ(c.xs.front(), 1);
  EXPECT_NEAR(c.xs[149], 1, 1e-15);
  EXPECT_NEAR(c.y_max, 1, 1e-3);
  EXPECT_NEAR(c.x_min, -1, 1e-3);

  std::optional<Value> polar = last_line_value("plot theta");
  const Value::Plot& p = curve_of(polar);
  ASSERT_EQ(p.xs.size(), 150u);
  EXPECT_EQ(p.label, "r = theta");
  EXPECT_EQ(p.series.at(0).name, "r = theta");
  EXPECT_NEAR(p.xs.back(), 2 * std::numbers::pi, 1e-12);

  // Beyond about one turn the angle setting holds.
  std::optional<Value> wide = last_line_value("plot cos(t), sin(t) from 0 to 360");
  EXPECT_NEAR(curve_of(wide).ys.back(), 0, 1e-12);
  EXPECT_NEAR(curve_of(wide).xs.back(), 1, 1e-12);
}

TEST(CurvePlots, StreamsAndTheHeart) {
  std::optional<Value> stream = last_line_value("plot 1..3");
  const Value::Plot& s = curve_of(stream);
  EXPECT_EQ(s.xs, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(s.ys, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(s.x_min, 1);
  EXPECT_EQ(s.x_max, 3);
  EXPECT_EQ(s.y_min, 1);
  EXPECT_EQ(s.y_max, 3);
  ASSERT_EQ(s.series.size(), 1u);
  EXPECT_EQ(s.series[0].name, s.label);

  // A stream is labelled with what the line plots, whatever form it is written in.
  for (const auto& [line, label] : std::vector<std::pair<std::string, std::string>>{
           {"plot 1..3", "1 .. 3"},
           {"plot 2 then 3 over 4", "2 then 3 over 4"},
           {"plot 10 then 7 until 3 > 4", "10 then 7 until 3 > 4"},
       }) {
    EXPECT_EQ(curve_of(last_line_value(line)).label, label) << line;
  }

  std::optional<Value> heart = last_line_value("plot heart");
  const Value::Plot& h = curve_of(heart);
  EXPECT_EQ(h.label, "heart(t)");
  ASSERT_EQ(h.xs.size(), 150u);
  EXPECT_NEAR(h.x_max, 16, 1e-2);
}

TEST(SurfacePlots, TwoFreeNamesMakeASurface) {
  for (const char* line :
       {"plot x*y", "plot3d x*y", "plot 3d x*y", "plot 3D x*y", "plot3d x*y from -5 to 5"}) {
    std::optional<Value> value = last_line_value(line);
    const Value::Plot3d& s = surface_of(value);
    EXPECT_EQ(s.label, "x * y") << line;
    EXPECT_EQ(s.rows, 25u) << line;
    EXPECT_EQ(s.cols, 25u) << line;
    ASSERT_EQ(s.zs.size(), 625u) << line;
    EXPECT_EQ(s.xs.size(), 25u) << line;
    EXPECT_EQ(s.zs[0], 25) << line;
    EXPECT_EQ(s.z_min, -25) << line;
    EXPECT_EQ(s.z_max, 25) << line;
  }
  std::optional<Value> f = last_line_value("f(a, b) = a - b\nplot f");
  EXPECT_EQ(surface_of(f).label, "f(a, b)");
  EXPECT_EQ(surface_of(f).zs[24], 10);

  std::optional<Value> ranged = last_line_value("plot3d x + y from 0 to 1, from 2 to 3");
  EXPECT_EQ(surface_of(ranged).y_min, 2);
  EXPECT_EQ(surface_of(ranged).zs.back(), 4);

  std::optional<Value> several = last_line_value("plot3d x + y, x - y");
  EXPECT_EQ(surface_of(several).cols, 50u);
  EXPECT_EQ(surface_of(several).zs.size(), 1250u);
  EXPECT_EQ(surface_of(several).xs.size(), 1250u);
  EXPECT_EQ(surface_of(several).label, "x + y, x - y");
}

TEST(SurfacePlots, ParametricSurfacesSample640Points) {
  std::optional<Value> value = last_line_value("plot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)");
  const Value::Plot3d& s = surface_of(value);
  EXPECT_EQ(s.rows, 32u);
  EXPECT_EQ(s.cols, 20u);
  ASSERT_EQ(s.zs.size(), 640u);
  EXPECT_EQ(s.zs[0], 1);
  EXPECT_NEAR(s.zs.back(), -1, 1e-15);
  EXPECT_EQ(s.label, "cos(u) * sin(v), sin(u) * sin(v), cos(v)");
}

// A sum of 1,200 ones: some 2,400 steps of the line's budget each time it is computed, so that
// computing it at each of a plot's samples would spend the budget several times over.
std::string long_constant() {
  std::string ones = "(1";
  for (int i = 0; i < 1200; ++i) ones += " + 1";
  return ones + ")";
}

// A part of a plot that does not depend on its axis is computed once: the plot of such a part
// times the axis costs what the part costs, not a hundred times that, in every kind of plot.
TEST(PlotConstantParts, AreComputedOnce) {
  const std::string part = long_constant();
  const Value::Plot line = curve_of(last_line_value("plot " + part + " * x from 0 to 1"));
  ASSERT_EQ(line.ys.size(), 100u);
  EXPECT_EQ(line.ys.back(), 1201);
  EXPECT_EQ(line.ys.front(), 0);

  const Value::Plot two = curve_of(last_line_value("plot x, " + part + " - x from 0 to 1"));
  ASSERT_EQ(two.series.size(), 2u);
  EXPECT_EQ(two.series[1].values.front(), 1201);

  const Value::Plot polar = curve_of(last_line_value("plot " + part + " / 1201 + theta * 0"));
  ASSERT_EQ(polar.xs.size(), 150u);
  EXPECT_NEAR(polar.xs.front(), 1, 1e-12);

  const Value::Plot3d surface =
      surface_of(last_line_value("plot3d " + part + " * x + y from 0 to 1, from 0 to 1"));
  ASSERT_EQ(surface.zs.size(), 625u);
  EXPECT_EQ(surface.zs.back(), 1202);

  // Inside a call of a function of the sheet, and with names bound above in both cases.
  const Value::Plot called =
      curve_of(last_line_value("f(q) = q * 2\nN = 5\nn = 7\nplot f(" + part + " * N + n * x) from 0 to 1"));
  ASSERT_EQ(called.ys.size(), 100u);
  EXPECT_EQ(called.ys.back(), 2 * (1201 * 5 + 7));
}

// What differs from sample to sample is computed at each: the axis in any spelling, a function of
// the sheet (whose body reads the axis where it is called) and a draw.
TEST(PlotConstantParts, LeaveWhatVariesWithTheSample) {
  const Value::Plot axis = curve_of(last_line_value("plot sum(1, 2) * X from 0 to 1"));
  ASSERT_EQ(axis.ys.size(), 100u);
  EXPECT_EQ(axis.ys.back(), 3);

  const Value::Plot body = curve_of(last_line_value("g(q) = q + x\nplot g(1) from 0 to 1"));
  ASSERT_EQ(body.ys.size(), 100u);
  EXPECT_EQ(body.ys.front(), 1);
  EXPECT_EQ(body.ys.back(), 2);

  const Value::Plot drawn = curve_of(last_line_value("plot random() + x * 0 from 0 to 1"));
  ASSERT_EQ(drawn.ys.size(), 100u);
  EXPECT_NE(std::count(drawn.ys.begin(), drawn.ys.end(), drawn.ys.front()), 100);
}

// A plot takes its samples from the line's step budget: when they spend it, the line says so
// rather than drawing a curve with gaps. A sum of 1,200 terms in the axis costs some 2,400 steps at
// each sample.
TEST(PlotConstantParts, APlotThatSpendsTheBudgetSaysSo) {
  const std::string budget = "Evaluation error: Execution step limit exceeded (infinite loop prevented)";
  std::string varying = "(x";
  for (int i = 0; i < 1200; ++i) varying += " + x";
  varying += ")";
  EXPECT_EQ(last_line_text("plot " + varying + " from 0 to 1"), budget);
  std::string turning = varying;
  for (size_t at = turning.find('x'); at != std::string::npos; at = turning.find('x', at))
    turning.replace(at, 1, "theta");
  EXPECT_EQ(last_line_text("plot " + turning), budget);
  EXPECT_EQ(last_line_text("plot3d " + varying + " * y"), budget);
  // The line's own budget, not the sheet's: the next line plots.
  EXPECT_EQ(curve_of(last_line_value("plot " + varying + " from 0 to 1\nplot x")).ys.size(), 100u);
}

}  // namespace
}  // namespace kiv
