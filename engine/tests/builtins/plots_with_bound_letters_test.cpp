#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "line_table.h"

// What a plot samples when the sheet binds its letters or its other names, what a plot of a plot
// answers, and what a plot of a line that costs much once costs.

namespace kiv {
namespace {

using test_support::curve_of;
using test_support::last_line_value;
using test_support::surface_of;

EngineConfig decimal_settings() {
  EngineConfig settings = engine_config_default();
  settings.exact_mode = false;
  return settings;
}

// A sheet, and the samples its last line's plot takes at a few of its points (by index).
struct SampleCase {
  const char* sheet;
  std::vector<std::pair<size_t, double>> samples;
};

// The y values of a curve (z values of a surface) at the indices given.
void expect_samples(std::initializer_list<SampleCase> cases) {
  for (const EngineConfig& settings : {engine_config_default(), decimal_settings()}) {
    for (const SampleCase& row : cases) {
      const std::optional<Value> value = last_line_value(row.sheet, settings);
      const std::vector<double>& drawn =
          value && value->is<Value::Plot>() ? curve_of(value).ys : surface_of(value).zs;
      ASSERT_FALSE(drawn.empty()) << row.sheet;
      for (const auto& [index, want] : row.samples) {
        ASSERT_LT(index, drawn.size()) << row.sheet;
        EXPECT_NEAR(drawn[index], want, 1e-9 * std::max(1.0, std::abs(want))) << row.sheet << " at " << index;
      }
    }
  }
}

// x from -10 to 10 in 100 samples: index 0 is -10, 99 is 10; from 0 to 2, index 99 is 2.
TEST(PlotsWithBoundLetters, TheLettersAPlotVariesAreItsAxesWithOrWithoutARange) {
  expect_samples({
      {"x = 5\nplot x^2", {{0, 100}, {99, 100}}},
      {"X = 5\nplot x^2", {{0, 100}, {99, 100}}},
      {"x = 5\nslope = 2\nplot slope*x", {{0, -20}, {99, 20}}},
      {"x = 5\nplot x^2 from 0 to 2", {{0, 0}, {99, 4}}},
      {"x = 5\nplot sin", {{0, std::sin(-10.0 * std::numbers::pi / 180)}}},
      // A surface: z at (x, y) = (-5, -5), (5, -5) and (-5, 5) of the 25 by 25 grid.
      {"x = 5\nplot3d x*y", {{0, 25}, {24, -25}, {600, -25}}},
      {"x = 5\ny = 3\nplot3d x*y from 0 to 1", {{0, 0}, {624, 1}}},
      {"Y = 3\nplot3d x*y from 0 to 1", {{0, 0}, {624, 1}}},
  });
}

TEST(PlotsWithBoundLetters, ACurvesParameterIsItsAxis) {
  for (const char* sheet :
       {"t = 1\nplot cos(t), sin(t)", "T = 1\nplot cos(t), sin(t)", "plot cos(t), sin(t)"}) {
    const std::optional<Value> value = last_line_value(sheet);
    const Value::Plot& circle = curve_of(value);
    ASSERT_EQ(circle.xs.size(), 150u) << sheet;
    EXPECT_NEAR(circle.xs[0], 1, 1e-12) << sheet;
    EXPECT_NEAR(circle.xs[74], std::cos(2 * std::numbers::pi * 74 / 149), 1e-12) << sheet;
    EXPECT_NEAR(circle.ys[74], std::sin(2 * std::numbers::pi * 74 / 149), 1e-12) << sheet;
  }
  for (const char* sheet :
       {"theta = 1\nplot 1 + cos(theta) from 0 to 6.28", "theta = 1\nplot 1 + cos(theta)"}) {
    const std::optional<Value> value = last_line_value(sheet);
    const Value::Plot& cardioid = curve_of(value);
    ASSERT_EQ(cardioid.xs.size(), 150u) << sheet;
    EXPECT_NEAR(cardioid.xs[0], 2, 1e-12) << sheet;  // r = 2 at theta = 0
    EXPECT_EQ(cardioid.label, "r = 1 + cos(theta)") << sheet;
  }
  // The sphere: z = cos(v) is 1 at its first point (v = 0) and -1 at its last (v = pi), and the
  // first run of u (v = 0) lies on the axis.
  for (const char* sheet : {"u = 1\nplot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)",
                            "v = 1\nplot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)",
                            "U = 2\nV = 3\nplot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)"}) {
    const std::optional<Value> value = last_line_value(sheet);
    const Value::Plot3d& sphere = surface_of(value);
    ASSERT_EQ(sphere.zs.size(), 640u) << sheet;
    EXPECT_NEAR(sphere.zs.front(), 1, 1e-12) << sheet;  // v = 0
    EXPECT_NEAR(sphere.zs.back(), -1, 1e-12) << sheet;  // v = pi
    EXPECT_NEAR(sphere.xs[31], 0, 1e-12) << sheet;      // v = 0: on the axis
  }
}

// "theta" as written is the polar curve's axis whatever is bound, and "Theta" bound above is that
// binding, as a bound "theta" is to "Theta"; unbound, "Theta" is a letter of its own, the axis of a
// function plot, also where a line below binds it.
TEST(PlotsWithBoundLetters, ThetaAsWrittenIsThePolarAxis) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  for (const EngineConfig& settings : {engine_config_default(), decimal_settings()}) {
    for (const auto& [sheet, first_radius, last_radius] :
         {std::tuple{"plot 1 + cos(theta)", 2.0, 2.0}, std::tuple{"Theta = 1\nplot 1 + cos(theta)", 2.0, 2.0},
          std::tuple{"theta = 2\nplot theta + Theta", 2.0, kTwoPi + 2},
          std::tuple{"Theta = 3\nplot 1 + theta*Theta", 1.0, 3 * kTwoPi + 1}}) {
      const std::optional<Value> value = last_line_value(sheet, settings);
      const Value::Plot& curve = curve_of(value);
      ASSERT_EQ(curve.xs.size(), 150u) << sheet;
      EXPECT_NEAR(curve.xs.front(), first_radius, 1e-12) << sheet;  // theta = 0
      EXPECT_NEAR(curve.xs.back(), last_radius, 1e-9) << sheet;     // theta = 2 pi
      EXPECT_EQ(curve.label.rfind("r = ", 0), 0u) << sheet;
    }
  }
  const double degree = std::numbers::pi / 180;
  expect_samples({
      {"plot 1 + cos(Theta)", {{0, 1 + std::cos(-10 * degree)}, {99, 1 + std::cos(10 * degree)}}},
      {"Theta = 1\nplot 1 + cos(Theta)", {{0, 1 + std::cos(degree)}, {99, 1 + std::cos(degree)}}},
      {"theta = 1\nplot 1 + cos(Theta)", {{0, 1 + std::cos(degree)}, {99, 1 + std::cos(degree)}}},
  });
  // Bound only below, "Theta" is still the plot's own letter, and "theta" still the polar axis.
  const DocumentEvaluation below = evaluate_document_text(
      engine_config_default(), engine_unit_registry(),
      "plot 1 + cos(Theta)\nplot 1 + cos(theta)\nTheta = 1\ntheta = 1", {}, "theta-below");
  ASSERT_EQ(below.lines.size(), 4u);
  EXPECT_NEAR(curve_of(below.lines[0].value).ys.front(), 1 + std::cos(-10 * degree), 1e-12);
  EXPECT_NEAR(curve_of(below.lines[1].value).xs.front(), 2, 1e-12);
}

TEST(PlotsWithBoundLetters, EveryOtherNameIsItsBinding) {
  expect_samples({
      {"x = 5\nplot x^2 + X from 0 to 2", {{0, 5}, {99, 9}}},
      {"X = 4\nplot x * X from 0 to 3", {{99, 12}}},
      {"f(a) = a*x\nx = 5\nplot f(2) from 0 to 1", {{0, 0}, {99, 2}}},
      {"x = 5\nf(a) = a*x\nplot f(2) from 0 to 1", {{0, 0}, {99, 2}}},
      {"k = 3\nx = 5\nplot3d k*x*y from 0 to 1", {{624, 3}}},
  });
  CustomFunction saved;
  saved.name = "g";
  saved.params = {"a"};
  saved.body = "a*x";
  const DocumentEvaluation evaluation = evaluate_document_text(
      engine_config_default(), engine_unit_registry(), "x = 5\nplot g(2) from 0 to 1", {saved}, "saved-plot");
  const Value::Plot& drawn = curve_of(evaluation.lines.back().value);
  ASSERT_EQ(drawn.ys.size(), 100u);
  EXPECT_DOUBLE_EQ(drawn.ys.front(), 0);
  EXPECT_DOUBLE_EQ(drawn.ys.back(), 2);
}

// A keyword's spelling in a plot reads as on a line: unbound, the aggregate of the lines above or the
// previous line's value, no letter to vary; bound, its binding.
TEST(PlotsWithBoundLetters, AKeywordSpellingIsNoLetterOfThePlot) {
  expect_samples({
      {"5\n7\nplot total x from 0 to 2", {{0, 0}, {99, 24}}},
      {"5\nplot prev from 0 to 2", {{0, 5}, {99, 5}}},
      {"5\nplot prev x from 0 to 2", {{99, 10}}},
      {"prev = 3\nplot prev x from 0 to 2", {{99, 6}}},
      {"max = 4\nplot x max from 0 to 2", {{99, 8}}},
      {"AVG = 3\nplot x² AVG from 0 to 2", {{99, 12}}},
  });
}

// A plot of a plot is refused on its line; the lines around it keep their answers.
TEST(PlotsOfPlots, AreRefusedOnTheirLineAlone) {
  for (const char* line : {"plot plot3d x * y from 0 to 1", "plot plot r * x from 0 to 1", "plot3d plot x",
                           "plot x, plot3d x*y", "plot 1 + (plot x)"}) {
    const std::string sheet = std::string("1 + 1\n") + line + "\n2 * 3";
    for (const EngineConfig& settings : {engine_config_default(), decimal_settings()}) {
      const DocumentEvaluation evaluation =
          evaluate_document_text(settings, engine_unit_registry(), sheet, {}, "plot-of-plot");
      ASSERT_GE(evaluation.lines.size(), 3u) << line;
      EXPECT_EQ(evaluation.lines.front().result, "2") << line;
      EXPECT_EQ(evaluation.lines.back().result, "6") << line;
      const LineRecord& plot = evaluation.lines[evaluation.lines.size() - 2];
      EXPECT_TRUE(plot.is_error) << line;
      EXPECT_NE(plot.error_message.value_or("").find("plot"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(test_support::last_line_text("plot plot3d x * y from 0 to 1"),
            "Evaluation error: A plot cannot be plotted");
  // A plot read by a name, a line reference or a function's body is a plot of a plot too.
  for (const char* sheet :
       {"p = plot x\nplot p", "p = plot x\nplot p + 1", "q = plot3d x*y\nplot q", "p = plot x\nplot3d p",
        "plot x\nplot line1 * 2", "p = plot x\nplot cos(t), p", "p = plot x\nf(x) = x + p\nplot f"}) {
    EXPECT_EQ(test_support::last_line_text(sheet), "Evaluation error: A plot cannot be plotted") << sheet;
  }
}

// A plot keeps its line's step budget as a whole: a part without the axis costs the line once, so a
// line that fits its budget alone still plots.
TEST(PlotsOfCostlyLines, CostTheirLineOnceNotOncePerSample) {
  const char* costly = "sum(1 then prior + 1 until prior > 5000)";
  EXPECT_EQ(test_support::last_line_text(costly), "12,507,500");
  for (const std::string& line :
       {std::string("plot ") + costly, std::string("plot ") + costly + " from -pi to pi",
        std::string("plot 0 * x + ") + costly}) {
    const std::optional<Value> value = last_line_value(line);
    const Value::Plot& flat = curve_of(value);
    ASSERT_EQ(flat.ys.size(), 100u) << line;
    EXPECT_EQ(flat.ys.front(), 12507500) << line;
    EXPECT_EQ(flat.ys.back(), 12507500) << line;
  }
  const std::optional<Value> value = last_line_value(std::string("plot x + ") + costly);
  ASSERT_EQ(curve_of(value).ys.size(), 100u);
  EXPECT_EQ(curve_of(value).ys.front(), 12507500 - 10);
  EXPECT_EQ(curve_of(value).ys.back(), 12507500 + 10);
  // A part that fails alone fails every sample: the plot answers with gaps.
  for (const char* line : {"plot median((1 .. 100000)^2000)", "plot x + median((1 .. 100000)^2000)",
                           "plot 3 then prior + 1/prior + sum(prior) until prior > 1e9 from -pi to pi"}) {
    const std::optional<Value> value = last_line_value(line);
    const Value::Plot& gaps = curve_of(value);
    ASSERT_EQ(gaps.ys.size(), 100u) << line;
    EXPECT_TRUE(std::isnan(gaps.ys.front()) && std::isnan(gaps.ys.back())) << line;
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A fault of the engine met while one line is evaluated is that line's error: the other lines keep
// their answers.
TEST(EngineFaults, StayOnTheirLine) {
  const Clock broken = []() -> ClockReading { throw std::runtime_error("the clock cannot be read"); };
  const DocumentEvaluation evaluation = evaluate_document_text(
      engine_config_default(), engine_unit_registry(), "1 + 1\nnow\n2 * 3", {}, "engine-fault", broken);
  ASSERT_EQ(evaluation.lines.size(), 3u);
  EXPECT_EQ(evaluation.lines[0].result, "2");
  EXPECT_TRUE(evaluation.lines[1].is_error);
  EXPECT_EQ(evaluation.lines[1].error_message.value_or(""),
            "Evaluation error: Internal error: the clock cannot be read");
  EXPECT_EQ(evaluation.lines[2].result, "6");
}

}  // namespace
}  // namespace kiv
