#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "both_modes.h"
#include "line_table.h"

// The names a context adds (a plot's variables, a function's parameters) read as those names,
// glued to a number or written apart, where a unit word spells them; after a closing bracket a
// name or a call multiplies as after a number; a minus before a power of a bracket negates the
// power on every line.

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::curve_of;
using test_support::decimal_mode_settings;
using test_support::expect_lines_in_both_modes;
using test_support::last_line_value;
using test_support::surface_of;

// A plotted line and the least and greatest value it draws.
struct PlotRangeCase {
  const char* line;
  double least;
  double greatest;
};

void expect_plot_ranges(std::initializer_list<PlotRangeCase> cases) {
  for (const EngineConfig& settings : {engine_config_default(), decimal_mode_settings()}) {
    for (const PlotRangeCase& row : cases) {
      const std::optional<Value> value = last_line_value(row.line, settings);
      double least = 0, greatest = 0;
      if (const auto* curve = value ? value->get_if<Value::Plot>() : nullptr) {
        ASSERT_FALSE(curve->ys.empty()) << row.line;
        least = *std::min_element(curve->ys.begin(), curve->ys.end());
        greatest = *std::max_element(curve->ys.begin(), curve->ys.end());
      } else {
        const Value::Plot3d& surface = surface_of(value);
        ASSERT_FALSE(surface.zs.empty()) << row.line;
        least = *std::min_element(surface.zs.begin(), surface.zs.end());
        greatest = *std::max_element(surface.zs.begin(), surface.zs.end());
      }
      EXPECT_NEAR(least, row.least, 1e-3) << row.line;
      EXPECT_NEAR(greatest, row.greatest, 1e-3) << row.line;
    }
  }
}

TEST(ContextNames, APlotsVariablesWinOverUnitLetters) {
  expect_plot_ranges({
      {"plot3d 2x + 3y from 0 to 1, 0 to 1", 0, 5},
      {"plot3d x + 2y", -15, 15},
      {"plot3d x^2 + 2y^2", 0, 75},
      {"plot 2y from 0 to 5", 0, 10},
      {"plot 9.81m from 0 to 100", 0, 981},
      {"plot 2 s + 1 from 0 to 10", 1, 21},
      {"plot3d sin(x) + 2 y from 0 to 90, 0 to 1", 0, 3},
      {"plot3d x y", -25, 25},
      {"plot3d x*y", -25, 25},
      // A word of more letters stays a unit.
      {"plot 2 km * x / (1 km) from 0 to 10", 0, 20},
  });
  // A binding of another letter case leaves the plot its letter.
  expect_plot_ranges({{"M = 2\nplot 9.81m from 0 to 100", 0, 981}, {"Y = 50\nplot 2y from 0 to 5", 0, 10}});
}

void expect_curves(std::initializer_list<PlotRangeCase> cases) {
  for (const PlotRangeCase& row : cases) {
    const std::optional<Value> value = last_line_value(row.line);
    ASSERT_TRUE(value && value->is<Value::Plot>()) << row.line;
  }
  expect_plot_ranges(cases);
}

// A name bound above is a value in a plot, but for the letters the plot varies: a formula of
// constants defined above is the curve of its one variable. x (and t, theta or y as the plot's form
// takes them), and the letter a plot with a range takes with nothing bound, stay its axes; a binding
// of such a letter in the other case is that binding.
TEST(ContextNames, ANameBoundAboveIsAValueInAPlotNeverAnAxis) {
  expect_curves({
      {"slope = 2\nplot slope*x from 0 to 1", 0, 2},
      {"rate = 0.05\nplot 1000*(1+rate)^x from 0 to 10", 1000, 1628.895},
      {"k = 3\nplot -(x+k)^2 from 0 to 1", -16, -9},
      {"nums = [5, 1, 3]\nplot median(nums) * x from 0 to 2", 0, 6},
      {"Rate = 2\nplot rate * x from 0 to 1", 0, 2},
      {"m = 2\nplot 9.81*m * x from 0 to 1", 0, 19.62},
      {"m = 2\nplot 9.81m from 0 to 100", 0, 981},
      // Bound, the letter a ranged plot varies stays its axis; a bare function plots over an axis.
      {"x = 5\nplot x^2 from 0 to 1", 0, 1},
      {"x = 3\nplot sin(x) from 0 to 90", 0, 1},
      {"t = 5\nplot t^2 from 0 to 2", 0, 4},
      {"x = 5\nf(x) = x^2\nplot f(x) from 0 to 2", 0, 4},
      {"X = 4\nplot x * X from 0 to 3", 0, 12},
      {"x = 2\nX = 4\nplot x * X from 0 to 3", 0, 12},
      {"x = 5\nplot sin from 0 to 90", 0, 1},
      // A function written with the plot is drawn over its own parameter.
      {"x = 5\nplot f(x) = x^2 from 0 to 2", 0, 4},
  });
  expect_plot_ranges({
      {"k = 3\nK = 5\nplot3d k*x*y from 0 to 1, 0 to 1", 0, 3},
      // Bound, the letters a surface varies stay its axes.
      {"y = 2\nplot3d x + y from 0 to 1, 0 to 1", 0, 2},
      {"a = 2\nb = 3\nplot3d a*x + b*y from 0 to 1, 0 to 1", 0, 5},
      {"x = 5\ny = 7\nplot3d g(x, y) = x*y from 0 to 1, 0 to 1", 0, 1},
  });
}

// A unit letter written apart after a number, or after a term it scales, stays the unit where the
// plot has another letter for its axis; alone it is the axis.
TEST(ContextNames, AUnitLetterAfterANumberStaysTheUnitBesideTheAxis) {
  expect_curves({
      {"plot 2x m from 0 to 5", 0, 10},
      {"plot 2 m x from 0 to 5", 0, 10},
      {"plot x m from 0 to 5", 0, 5},
      {"plot (x + 1) m from 0 to 5", 1, 6},
      {"plot x² m from 0 to 2", 0, 4},
      {"plot (x)² s from 0 to 2", 0, 4},
      {"plot 2x km from 0 to 5", 0, 10},
      {"S = 3\nM = 4\nplot 2x s + 3x s from 0 to 1", 0, 5},
      {"plot 2 m from 0 to 5", 0, 10},
      {"plot 9.81m from 0 to 1", 0, 9.81},
  });
  // A surface takes the letter for its second axis.
  expect_plot_ranges(
      {{"plot3d 2x m from 0 to 1, 0 to 1", 0, 2}, {"plot3d x + 2 y from 0 to 1, 0 to 1", 0, 3}});
}

TEST(ContextNames, AFunctionsParametersWinOverUnitLetters) {
  const BothModesCase cases[] = {
      {"g(x, y) = x + 2 y\ng(1, 1)", "3"},
      {"g(x, y) = x + 2y\ng(1, 1)", "3"},
      {"g(x, y) = x y\ng(2, 3)", "6"},
      {"h(m) = 9.81 m\nh(2)", "981/50", "19.62"},
      {"k(s) = 2 s + 1\nk(3)", "7"},
      {"k(t, s) = t s^2\nk(2, 3)", "18"},
      {"y = 50\ng(x, y) = x + 2 y\ng(1, 1)", "3"},
      // Outside the body the unit reads as before.
      {"g(x, y) = x + 2 y\n2 y", "2 y"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ContextNames, AfterABracketANameOrACallMultiplies) {
  const BothModesCase cases[] = {
      {"sin(30) cos(60)", "1/4", "0.25"},
      {"sqrt(16) sqrt(9)", "12"},
      {"(2) sqrt(16)", "8"},
      {"(2)sqrt(16)", "8"},
      {"x = 3\nabs(-2) x", "6"},
      {"x = 3\n(1 + 1) x", "6"},
      {"f(x) = sin(x) cos(x)\nf(45)", "1/2", "0.5"},
      {"g_force = 9.80665\ngrav(m) = m g_force\ngrav(2)", "196133/10000", "19.6133"},
      // Prose after a bracket stays prose; a unit stays the bracket's unit.
      {"(2 + 3) apples", "5"},
      {"(10 + 20) km", "30 km"},
  };
  expect_lines_in_both_modes(cases);
  expect_plot_ranges({{"plot sin(x) cos(x) from 0 to 360", -0.4999, 0.4999}});
}

// A percent sign, a factorial mark or a unit ends a value as a bracket does: a call or a bound name
// after it multiplies, as after a number.
TEST(ContextNames, AfterAPercentFactorialOrUnitACallMultiplies) {
  const BothModesCase cases[] = {
      {"10% sin(30)", "1/20", "0.05"},
      {"10% sqrt(4)", "1/5", "0.2"},
      {"3! sin(30)", "3"},
      {"5 m sin(30)", "2.5 m"},
      {"10 km sqrt(4)", "20 km"},
      {"10 USD sqrt(4)", "20 USD"},
      {"x = 10\n3! x", "60"},
      {"discount = 10\n100 - 10% discount", "99"},
      {"rent = 1150\n12 months rent", "13,800 months"},
      {"f(x) = 10% sin(x)\nf(30)", "1/20", "0.05"},
      {"g(t) = 5 m sin(t)\ng(30)", "2.5 m"},
      {"10 km apples", "10 km"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ContextNames, AMinusBeforeAPowerOfABracketNegatesThePowerEverywhere) {
  const BothModesCase cases[] = {
      {"x = 2\n-(x+1)^2", "-9"},
      {"f(x) = -(x+1)^2\nf(2)", "-9"},
      {"integral(-(x+1)^2, 0, 2)", "\u2248 -8.6667"},
      {"diff(-(x+1)^2, x, 2)", "-6"},
      {"x = 2\n(-(x+1))^2", "9"},
      {"x = 2\n1 - (x+1)^2", "-8"},
      {"-(2)^2", "-4"},
      {"-2^2", "4"},
  };
  expect_lines_in_both_modes(cases);
  expect_plot_ranges({{"plot -(x+1)^2 from 0 to 2", -9, -1}});
}

}  // namespace
}  // namespace kiv
