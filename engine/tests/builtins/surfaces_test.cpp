/*
 * Evaluates plot lines and inspects the Plot3d value that comes back: its label, grid counts,
 * sample arrays and x, y and z ranges. A table pins what is fixed per surface; the later tests
 * check sample order, NaN holes, and what happens when the plotted name is a user function or no
 * known surface. The samples are flat arrays in which the first parameter runs fastest, and the
 * index checks rely on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::last_line_value;
using test_support::surface_of;

// first_count is compared with the plot's rows and second_count with its cols. Their product is
// the length of the three sample arrays, 32 * 20 = 640 for a sphere.
struct SurfaceGrid {
  const char* line;
  const char* label;
  uint64_t first_count, second_count;
  double x_min, x_max, y_min, y_max;
};

// Every named surface with its label, its grid and its fixed x and y ranges.
TEST(NamedSurfaces, HaveTheirLabelsGridsAndRanges) {
  // Unusable radii fall back to the default: -1, 0, text and the overflowing 1e999 give r = 2. A
  // torus reaches R + r, so torus(3, 0.5) spans 3.5 either way. The count for peaks is cut to a
  // whole number, 10.7 to 10, while 7 and 81 fall back to 36 and 80 is taken. Labels are rounded
  // but ranges are not, as 3.0000004 shows.
  const SurfaceGrid cases[] = {
      {"plot3d cone", "cone(r = 2, h = 3)", 32, 20, -2, 2, -2, 2},
      {"plot3d cylinder", "cylinder(r = 1.5, h = 3)", 32, 20, -1.5, 1.5, -1.5, 1.5},
      {"plot3d sphere", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d sphere()", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d sphere(3)", "sphere(r = 3)", 32, 20, -3, 3, -3, 3},
      {"plot3d sphere(2.5)", "sphere(r = 2.5)", 32, 20, -2.5, 2.5, -2.5, 2.5},
      {"plot3d sphere(3.0000004)", "sphere(r = 3)", 32, 20, -3.0000004, 3.0000004, -3.0000004, 3.0000004},
      {"plot3d sphere(-1)", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d sphere(0)", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d sphere(\"big\")", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d sphere(1e999)", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d SPHERE", "sphere(r = 2)", 32, 20, -2, 2, -2, 2},
      {"plot3d torus()", "torus(R = 2.5, r = 1)", 32, 20, -3.5, 3.5, -3.5, 3.5},
      {"plot3d torus(3)", "torus(R = 3, r = 1)", 32, 20, -4, 4, -4, 4},
      {"plot3d torus(3, 0.5)", "torus(R = 3, r = 0.5)", 32, 20, -3.5, 3.5, -3.5, 3.5},
      {"plot3d mobius(5)", "mobius strip", 32, 20, -1.5, 1.5, -1.5, 1.5},
      {"plot3d helicoid(2.5)", "helicoid", 24, 36, -2.5, 2.5, -2.5, 2.5},
      {"plot3d helicoid(3)", "helicoid(r = 3)", 24, 36, -3, 3, -3, 3},
      {"plot3d dini", "dini surface", 24, 36, -1, 1, -1, 1},
      {"plot3d klein_bottle", "klein_bottle", 36, 24, -4, 4, -4, 4},
      {"plot3d klein_bottle(3)", "klein_bottle(r = 3)", 36, 24, -5, 5, -5, 5},
      {"plot3d peaks", "peaks", 36, 36, -3, 3, -3, 3},
      {"plot3d peaks(10.7)", "peaks", 10, 10, -3, 3, -3, 3},
      {"plot3d peaks(7)", "peaks", 36, 36, -3, 3, -3, 3},
      {"plot3d peaks(81)", "peaks", 36, 36, -3, 3, -3, 3},
      {"plot3d peaks(80)", "peaks", 80, 80, -3, 3, -3, 3},
      {"plot3d saddle", "saddle", 32, 32, -3, 3, -3, 3},
      {"plot3d monkey_saddle", "monkey_saddle", 32, 32, -2, 2, -2, 2},
      {"plot3d heart3d", "heart3d(x, y)", 32, 32, -2, 2, -2, 2},
      {"plot heart3d", "heart3d(x, y)", 32, 32, -2, 2, -2, 2},
      {"plot3d sombrero", "sombrero", 37, 37, -8, 8, -8, 8},
      {"plot3d membrane", "membrane", 36, 36, -1.5, 1.5, -1.5, 1.5},
  };
  for (const SurfaceGrid& row : cases) {
    std::optional<Value> value = last_line_value(row.line);
    const auto* plot = value ? value->get_if<Value::Plot3d>() : nullptr;
    // Null means no value or a value of another kind; stopping here keeps the checks below from
    // reading through it.
    ASSERT_NE(plot, nullptr) << row.line;
    EXPECT_EQ(plot->label, row.label) << row.line;
    EXPECT_EQ(plot->rows, row.first_count) << row.line;
    EXPECT_EQ(plot->cols, row.second_count) << row.line;
    const size_t points = row.first_count * row.second_count;
    EXPECT_EQ(plot->xs.size(), points) << row.line;
    EXPECT_EQ(plot->ys.size(), points) << row.line;
    EXPECT_EQ(plot->zs.size(), points) << row.line;
    EXPECT_EQ(plot->x_min, row.x_min) << row.line;
    EXPECT_EQ(plot->x_max, row.x_max) << row.line;
    EXPECT_EQ(plot->y_min, row.y_min) << row.line;
    EXPECT_EQ(plot->y_max, row.y_max) << row.line;
  }
}

TEST(NamedSurfaces, FixedZRangesAndPointOrder) {
  std::optional<Value> sphere = last_line_value("plot3d sphere");
  const Value::Plot3d& s = surface_of(sphere);
  EXPECT_EQ(s.z_min, -2);
  EXPECT_EQ(s.z_max, 2);
  // Outer θ = 0 first: the whole first run sits on the north pole.
  EXPECT_EQ(s.zs[0], 2);
  EXPECT_EQ(s.zs[31], 2);
  // Index 32 starts the second run. The 20 values of θ span 0 to π in 19 steps, so this ring lies
  // at θ = π/19.
  EXPECT_NEAR(s.zs[32], 2 * std::cos(M_PI / 19), 1e-15);

  std::optional<Value> helicoid = last_line_value("plot3d helicoid");
  EXPECT_EQ(surface_of(helicoid).z_max, 2.5132741228718345);
  std::optional<Value> torus = last_line_value("plot3d torus");
  EXPECT_EQ(surface_of(torus).z_min, -1);
  EXPECT_EQ(surface_of(torus).z_max, 1);

  std::optional<Value> peaks = last_line_value("plot3d peaks(10.7)");
  const Value::Plot3d& p = surface_of(peaks);
  EXPECT_EQ(p.xs[0], -3);
  // Ten samples over [-3, 3] leave nine steps of 6/9. x moves at index 1, while y first moves at
  // index 10, where the second run starts.
  EXPECT_EQ(p.xs[1], -3 + 6.0 / 9);
  EXPECT_EQ(p.ys[10], -3 + 6.0 / 9);
}

TEST(NamedSurfaces, SampledZRangesSkipHoles) {
  std::optional<Value> membrane = last_line_value("plot3d membrane");
  const Value::Plot3d& m = surface_of(membrane);
  size_t holes = 0;
  for (size_t i = 0; i < m.zs.size(); ++i) {
    if (m.xs[i] > 0 && m.ys[i] < 0) {
      EXPECT_TRUE(std::isnan(m.zs[i]));
      ++holes;
    }
  }
  // The even 36-sample axis has no sample at 0, so 18 values of x are positive and 18 values of y
  // are negative.
  EXPECT_EQ(holes, 18u * 18u);
  EXPECT_EQ(m.z_min, 0);
  EXPECT_GT(m.z_max, 0);

  std::optional<Value> heart = last_line_value("plot3d heart3d");
  const Value::Plot3d& h = surface_of(heart);
  double lowest = INFINITY;
  size_t gaps = 0;
  for (size_t i = 0; i < h.zs.size(); ++i) {
    // Recomputes the surface's domain at the sample: a gap is where x^2 + lobe^2 exceeds 4. At
    // (-2, -2) lobe is about -3.41, so 3 - 4 - 11.66 is far below -1.
    const double lobe = h.ys[i] - std::sqrt(std::fabs(h.xs[i]));
    const bool below = 3 - h.xs[i] * h.xs[i] - lobe * lobe < -1;
    EXPECT_EQ(std::isnan(h.zs[i]), below);
    if (below) ++gaps;
    if (!std::isnan(h.zs[i])) lowest = std::min(lowest, h.zs[i]);
  }
  // Without at least one gap the loop above would not have tested the NaN case.
  EXPECT_GT(gaps, 0u);
  EXPECT_EQ(h.z_min, lowest);

  std::optional<Value> sombrero = last_line_value("plot3d sombrero");
  // With 37 samples, index 18 lies at -8 + 18 * 16/36 = 0, so the centre itself is sampled and the
  // peak is exactly 1.
  EXPECT_EQ(surface_of(sombrero).z_max, 1);
  std::optional<Value> saddle = last_line_value("plot3d saddle");
  // No sample of the even grid hits 0: the nearest x and y are 3/31 away from it.
  EXPECT_NEAR(surface_of(saddle).z_max, 9 - (3.0 / 31) * (3.0 / 31), 1e-12);
  // Both axes share the same samples, so swapping x and y negates x^2 - y^2 and the two extremes
  // mirror each other.
  EXPECT_EQ(surface_of(saddle).z_min, -surface_of(saddle).z_max);
}

TEST(NamedSurfaces, UserFunctionsAndOtherNamesAreSampled) {
  // A function defined in the sheet hides the built-in surface of the same name and is sampled on
  // a 25 by 25 grid, hence 625 points instead of 640.
  std::optional<Value> hidden = last_line_value("sphere(a, b) = a + b\nplot3d sphere");
  EXPECT_EQ(surface_of(hidden).label, "sphere(a, b)");
  EXPECT_EQ(surface_of(hidden).zs.size(), 625u);
  // No surface named wave: the name is the first variable and y the second.
  std::optional<Value> wave = last_line_value("plot3d wave");
  const Value::Plot3d& w = surface_of(wave);
  ASSERT_EQ(w.zs.size(), 625u);
  // z equals the first variable, so the first run of 25 samples climbs from -5 at index 0 to 5 at
  // index 24.
  EXPECT_EQ(w.zs[0], -5);
  EXPECT_EQ(w.zs[24], 5);
}

}  // namespace
}  // namespace kiv
