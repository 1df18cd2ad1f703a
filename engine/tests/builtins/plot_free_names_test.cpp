/*
 * Evaluates short sheets and checks, row by row, whether the last line draws a curve or a surface
 * and what label it carries. Both tests pass their tables to expect_plots; a few direct checks
 * then read end samples or the line's shown text.
 */
#include <gtest/gtest.h>

#include <string>

#include "line_table.h"

// Which names of a plotted expression are its variables, and how the plot names what it plots.

namespace kiv {
namespace {

using test_support::curve_of;
using test_support::last_line_value;
using test_support::surface_of;

struct PlotCase {
  const char* sheet;
  bool surface;
  const char* label;
};

// A value of the other kind reads as an empty plot, so the emptiness check also catches a curve
// drawn where a surface is expected. The value stays in a local because the plot is a reference
// into it.
void expect_plots(std::initializer_list<PlotCase> cases) {
  for (const PlotCase& row : cases) {
    std::optional<Value> value = last_line_value(row.sheet);
    if (row.surface) {
      EXPECT_FALSE(surface_of(value).zs.empty()) << row.sheet;
      EXPECT_EQ(surface_of(value).label, row.label) << row.sheet;
    } else {
      EXPECT_FALSE(curve_of(value).xs.empty()) << row.sheet;
      EXPECT_EQ(curve_of(value).label, row.label) << row.sheet;
    }
  }
}

TEST(PlotFreeNames, ACalledFunctionOrAConstantIsNoVariable) {
  expect_plots({
      {"plot max(x, 1) from 0 to 3", false, "max(x, 1)"},
      {"plot min(x, 2)", false, "min(x, 2)"},
      {"plot e^x", false, "f(x)"},
      {"plot pi x", false, "f(x)"},
      {"g(t, u) = t + u\nplot g(x, 1)", false, "g(x, 1)"},
      // Two variables still make a surface, whoever the calls go to.
      {"plot max(x, y)", true, "max(x, y)"},
      {"g(t, u) = t * u\nplot g(x, y)", true, "g(x, y)"},
      {"plot x*y", true, "x * y"},
      {"plot torus(3, 0.5)", true, "torus(R = 3, r = 0.5)"},
  });
  std::optional<Value> capped = last_line_value("plot max(x, 1) from 0 to 3");
  // At x = 0 the constant wins, max(0, 1) = 1; at x = 3 the variable does.
  EXPECT_EQ(curve_of(capped).ys.front(), 1);
  EXPECT_EQ(curve_of(capped).ys.back(), 3);
  // The plotted variable after a number multiplies it.
  std::optional<Value> tripled = last_line_value("plot 3x from 0 to 1");
  EXPECT_EQ(curve_of(tripled).ys.back(), 3);
}

// Without its brackets (x + y) * 2 would read as x + y * 2, a different surface with its own row
// here.
TEST(PlotLabels, KeepTheBracketsOfWhatIsPlotted) {
  expect_plots({
      {"plot3d (x + y) * 2", true, "(x + y) * 2"},
      {"plot3d x^2 - (y - 1)", true, "x^2 - (y - 1)"},
      {"plot3d -(x + y)", true, "-(x + y)"},
      {"plot3d (x*y)^2, x / (y + 1)", true, "(x * y)^2, x / (y + 1)"},
      {"plot3d x + y * 2", true, "x + y * 2"},
      {"plot cos(t) * (1 + t), sin(t)", false, "cos(t) * (1 + t), sin(t)"},
      {"plot sin(2 * (x + 1)), cos(x)", false, "sin(2 * (x + 1)), cos(x)"},
      {"plot sin", false, "sin(x)"},
      {"plot x^2", false, "f(x)"},
  });
  EXPECT_EQ(test_support::last_line_text("plot3d (x + y) * 2"), "plot3d (x + y) * 2");
}

}  // namespace
}  // namespace kiv
