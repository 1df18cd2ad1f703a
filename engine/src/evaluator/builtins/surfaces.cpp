/*
 * Turns the name of a surface and its optional parameters into a sampled 3-D plot value.
 * eval_surface_call finds the name in kSurfaces and hands the builder a SurfaceArguments, which
 * evaluates an argument when the builder asks for it. The builder describes label, grid and axis
 * ranges in a SurfaceShape and gives sample_surface a function from two parameters to a point.
 * Surfaces that are a height over a square reach sample_surface through height_field.
 */
#include "kiv/engine/evaluator/builtins/surfaces.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Interval {
  double lo, hi;
};

struct Point {
  double x, y, z;
};

// How the z range of a surface is found.
enum class ZRange : uint8_t {
  Fixed,     // given with the surface
  Sampled,   // smallest and largest finite z
  Heart,     // sampled; a bound left infinite becomes -1 or 3
  Membrane,  // sampled, both ends starting at 0
};

struct SurfaceShape {
  std::string label;
  size_t outer_count;
  Interval outer;
  size_t inner_count;
  Interval inner;
  Interval x, y, z;
  ZRange z_range = ZRange::Fixed;
};

// Both ends are included, so n must be at least 2. With range -1.5 to 1.5 and n = 20 the step is
// 3/19: i = 0 gives -1.5 and i = 19 gives 1.5.
double sample_at(Interval range, size_t i, size_t n) {
  return range.lo + (range.hi - range.lo) * static_cast<double>(i) / static_cast<double>(n - 1);
}

// Samples the outer parameter run by run, the inner one fastest within each run.
template <class PointAt>
Value sample_surface(SurfaceShape shape, PointAt point_at) {
  Value::Plot3d plot;
  const size_t n = shape.outer_count * shape.inner_count;
  plot.label = std::move(shape.label);
  plot.xs.reserve(n);
  plot.ys.reserve(n);
  plot.zs.reserve(n);
  // Starting at 0 keeps 0 inside the membrane's range. The infinite starts give way to the first
  // finite height.
  double zmin = shape.z_range == ZRange::Membrane ? 0 : kInf;
  double zmax = shape.z_range == ZRange::Membrane ? 0 : -kInf;
  for (size_t k = 0; k < shape.outer_count; ++k) {
    const double a = sample_at(shape.outer, k, shape.outer_count);
    for (size_t l = 0; l < shape.inner_count; ++l) {
      // The outer parameter comes first, the inner second; each builder's lambda must name its
      // parameters in that order.
      const Point p = point_at(a, sample_at(shape.inner, l, shape.inner_count));
      plot.xs.push_back(p.x);
      plot.ys.push_back(p.y);
      plot.zs.push_back(p.z);
      // A NaN height fails both comparisons, so it stays in zs as a hole but leaves the range
      // alone. The tests are independent because the first height has to set both bounds.
      if (p.z < zmin) zmin = p.z;
      if (p.z > zmax) zmax = p.z;
    }
  }
  // Each run of the inner parameter is one column: the point at row l, column k sits at index k *
  // rows + l. For a cone (32 rows, 20 columns), k = 2 and l = 5 give 69.
  plot.rows = shape.inner_count;
  plot.cols = shape.outer_count;
  if (shape.z_range == ZRange::Heart) {
    if (std::isinf(zmin)) zmin = -1;
    if (std::isinf(zmax)) zmax = 3;
  }
  // Replaces the {0, 0} that surfaces with a searched range put in their shape.
  if (shape.z_range != ZRange::Fixed) shape.z = {zmin, zmax};
  plot.x_min = shape.x.lo;
  plot.x_max = shape.x.hi;
  plot.y_min = shape.y.lo;
  plot.y_max = shape.y.hi;
  plot.z_min = shape.z.lo;
  plot.z_max = shape.z.hi;
  return Value(std::move(plot));
}

// The parameters a call gives: each evaluated in order when the surface reads it.
class SurfaceArguments {
 public:
  // Keeps references, so the argument list and the evaluator must outlive this object.
  SurfaceArguments(const std::vector<Expr>& args, Evaluator& ev) : args_(args), ev_(ev) {}

  // A positive finite number, else the default.
  double positive(size_t index, double fallback) const {
    // The comparison with 0 turns away zero, negatives and NaN; infinity passes it and needs the
    // separate finite test.
    std::optional<double> x = number(index);
    return x && *x > 0 && std::isfinite(*x) ? *x : fallback;
  }

  // The grid size of peaks: 8 to 80, truncated; 36 otherwise.
  size_t grid_size(size_t index) const {
    std::optional<double> x = number(index);
    // The limits are tested before truncation: 8.9 gives 8, but 7.9 and 80.5 give 36. The lower
    // limit also keeps sample_at's divisor above zero.
    return x && *x >= 8 && *x <= 80 ? static_cast<size_t>(std::trunc(*x)) : 36;
  }

 private:
  // Nothing is cached: asking twice for one index would evaluate the expression twice, so builders
  // keep the result in a local.
  std::optional<double> number(size_t index) const {
    if (index >= args_.size()) return std::nullopt;
    EvalResult value = eval_expr(args_[index], ev_);
    if (!value.ok()) return std::nullopt;
    return value_as_f64(*value);
  }

  const std::vector<Expr>& args_;
  Evaluator& ev_;
};

std::string num(double x) {
  return plain_float_text(x);
}

// t climbs from the base to the apex. With r = 2 and h = 3, t = 0 is a circle of radius 2 at z =
// -1.5, and at t = 1 all 32 points meet at z = 1.5.
Value cone(const SurfaceArguments& args) {
  const double r = args.positive(0, 2), h = args.positive(1, 3);
  SurfaceShape shape{"cone(r = " + num(r) + ", h = " + num(h) + ")",
                     20,
                     {0, 1},
                     32,
                     {0, 2 * std::numbers::pi},
                     {-r, r},
                     {-r, r},
                     {-h / 2, h / 2}};
  return sample_surface(shape, [&](double t, double phi) {
    return Point{(1 - t) * r * std::cos(phi), (1 - t) * r * std::sin(phi), t * h - h / 2};
  });
}

Value cylinder(const SurfaceArguments& args) {
  const double r = args.positive(0, 1.5), h = args.positive(1, 3);
  SurfaceShape shape{"cylinder(r = " + num(r) + ", h = " + num(h) + ")",
                     20,
                     {-h / 2, h / 2},
                     32,
                     {0, 2 * std::numbers::pi},
                     {-r, r},
                     {-r, r},
                     {-h / 2, h / 2}};
  return sample_surface(shape, [&](double z, double phi) {
    return Point{r * std::cos(phi), r * std::sin(phi), z};
  });
}

// Rounds the label only; the surface is drawn with r as given. 3.0000004 is labelled 3, while
// 2.9999999 truncates to 2, is too far from it, and is printed by num.
std::string sphere_label(double r) {
  if (std::fabs(r - 2) < 1e-6) return "sphere(r = 2)";
  if (std::fabs(r - std::trunc(r)) < 1e-6) {
    const double whole = std::trunc(r);
    // Casting a double of 2^63 or more to int64_t is undefined, so such a radius is shown as the
    // largest int64_t.
    const int64_t n =
        whole >= 9.2233720368547758e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(whole);
    return "sphere(r = " + std::to_string(n) + ")";
  }
  return "sphere(r = " + num(r) + ")";
}

Value sphere(const SurfaceArguments& args) {
  const double r = args.positive(0, 2);
  SurfaceShape shape{sphere_label(r), 20,     {0, std::numbers::pi}, 32, {0, 2 * std::numbers::pi}, {-r, r},
                     {-r, r},         {-r, r}};
  return sample_surface(shape, [&](double theta, double phi) {
    return Point{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                 r * std::cos(theta)};
  });
}

Value torus(const SurfaceArguments& args) {
  const double big = args.positive(0, 2.5), r = args.positive(1, 1);
  // The outer edge of the ring, 2.5 + 1 = 3.5 by default, bounds x and y.
  const double reach = big + r;
  SurfaceShape shape{"torus(R = " + num(big) + ", r = " + num(r) + ")",
                     20,
                     {0, 2 * std::numbers::pi},
                     32,
                     {0, 2 * std::numbers::pi},
                     {-reach, reach},
                     {-reach, reach},
                     {-r, r}};
  return sample_surface(shape, [&](double u, double v) {
    const double ring = big + r * std::cos(u);
    return Point{ring * std::cos(v), ring * std::sin(v), r * std::sin(u)};
  });
}

// The half angle u / 2 gives the single twist: v = 0.5 at u = 2π lands where v = -0.5 was at u =
// 0, both with band 0.5.
Value mobius(const SurfaceArguments&) {
  SurfaceShape shape{"mobius strip", 20,          {-0.5, 0.5}, 32, {0, 2 * std::numbers::pi},
                     {-1.5, 1.5},    {-1.5, 1.5}, {-0.6, 0.6}};
  return sample_surface(shape, [](double v, double u) {
    const double band = 1 + v * std::cos(u / 2);
    return Point{band * std::cos(u), band * std::sin(u), v * std::sin(u / 2)};
  });
}

Value helicoid(const SurfaceArguments& args) {
  const double r = args.positive(0, 2.5);
  std::string label = std::fabs(r - 2.5) < 1e-6 ? "helicoid" : "helicoid(r = " + num(r) + ")";
  // Must match the factor 0.8 in the z formula below, since theta ends at ±π.
  const double rise = 0.8 * std::numbers::pi;
  SurfaceShape shape{
      std::move(label), 36,           {-std::numbers::pi, std::numbers::pi}, 24, {-r, r}, {-r, r},
      {-r, r},          {-rise, rise}};
  return sample_surface(shape, [](double theta, double s) {
    return Point{s * std::cos(theta), s * std::sin(theta), 0.8 * theta};
  });
}

// v starts at 0.15 because log(tan(v / 2)) falls to minus infinity at 0. The sampled z runs from
// about -1.60 (u = 0, v = 0.15) to about 2.54 (u = 4π, v = 2).
Value dini(const SurfaceArguments&) {
  SurfaceShape shape{"dini surface", 36, {0, 4 * std::numbers::pi}, 24, {0.15, 2.0}, {-1, 1}, {-1, 1}, {0, 0},
                     ZRange::Sampled};
  return sample_surface(shape, [](double u, double v) {
    return Point{std::cos(u) * std::sin(v), std::sin(u) * std::sin(v),
                 std::cos(v) + std::log(std::tan(v / 2)) + 0.2 * u};
  });
}

// Each of the two products in w and in z stays within ±1, so r + 2 and 2 bound the axes for any r.
Value klein_bottle(const SurfaceArguments& args) {
  const double r = args.positive(0, 2);
  std::string label = std::fabs(r - 2) < 1e-6 ? "klein_bottle" : "klein_bottle(r = " + num(r) + ")";
  SurfaceShape shape{
      std::move(label),  24,     {0, 2 * std::numbers::pi}, 36, {0, 2 * std::numbers::pi}, {-(r + 2), r + 2},
      {-(r + 2), r + 2}, {-2, 2}};
  return sample_surface(shape, [&](double a, double u) {
    const double w = r + std::cos(u / 2) * std::sin(a) - std::sin(u / 2) * std::sin(2 * a);
    return Point{w * std::cos(u), w * std::sin(u),
                 std::sin(u / 2) * std::sin(a) + std::cos(u / 2) * std::sin(2 * a)};
  });
}

// The surfaces z = f(x, y) over a square: y outer, x inner.
template <class Height>
Value height_field(std::string label, size_t n, double half, ZRange z_range, Height height) {
  // The z range here is a placeholder, so callers must pass a z_range other than Fixed or the plot
  // would get a flat 0 to 0 range.
  SurfaceShape shape{std::move(label), n,      {-half, half}, n, {-half, half}, {-half, half},
                     {-half, half},    {0, 0}, z_range};
  return sample_surface(shape, [&](double y, double x) { return Point{x, y, height(x, y)}; });
}

Value peaks(const SurfaceArguments& args) {
  return height_field("peaks", args.grid_size(0), 3, ZRange::Sampled, [](double x, double y) {
    return 3 * (1 - x) * (1 - x) * std::exp(-x * x - (y + 1) * (y + 1)) -
           10 * (x / 5 - x * x * x - y * y * y * y * y) * std::exp(-x * x - y * y) -
           (1.0 / 3) * std::exp(-(x + 1) * (x + 1) - y * y);
  });
}

// An even count of 32 skips the axes: the nearest y to 0 is 3/31, so the sampled range is about
// ±8.99, not ±9.
Value saddle(const SurfaceArguments&) {
  return height_field("saddle", 32, 3, ZRange::Sampled, [](double x, double y) { return x * x - y * y; });
}

Value monkey_saddle(const SurfaceArguments&) {
  return height_field("monkey_saddle", 32, 2, ZRange::Sampled,
                      [](double x, double y) { return x * x * x - 3 * x * y * y; });
}

Value heart3d(const SurfaceArguments&) {
  return height_field("heart3d(x, y)", 32, 2, ZRange::Heart, [](double x, double y) {
    const double lobe = y - std::sqrt(std::fabs(x));
    const double z = 3 - x * x - lobe * lobe;
    // Cuts the sheet off below -1. The formula cannot exceed 3, so -1 and 3 are also the fallback
    // bounds of ZRange::Heart.
    return z >= -1 ? z : std::nan("");
  });
}

Value sombrero(const SurfaceArguments&) {
  return height_field("sombrero", 37, 8, ZRange::Sampled, [](double x, double y) {
    const double rho = std::sqrt(x * x + y * y);
    // The odd count of 37 puts sample 18 at 0 on both axes, where sin(rho) / rho would be 0/0; its
    // limit 1 is used there.
    return std::fabs(rho) < 1e-6 ? 1.0 : std::sin(rho) / rho;
  });
}

Value membrane(const SurfaceArguments&) {
  return height_field("membrane", 36, 1.5, ZRange::Membrane, [](double x, double y) {
    // Removes one quadrant, which leaves an L-shaped sheet.
    if (x > 0 && y < 0) return std::nan("");
    // Maps -1.5 to 1.5 onto 0 to 1, so the sines vanish on the outer edge of the square.
    const double s = (x + 1.5) / 3, t = (y + 1.5) / 3;
    return std::sin(std::numbers::pi * s) * std::sin(std::numbers::pi * t) *
           (1 + 0.5 * std::sin(2 * std::numbers::pi * s) * std::sin(2 * std::numbers::pi * t));
  });
}

struct SurfaceEntry {
  std::string_view name;
  Value (*build)(const SurfaceArguments& args);
};

// Names must be lower case, as they are compared with a lowered name. A name shorter than 4 or
// longer than 13 characters also needs the length test in eval_surface_call changed.
constexpr std::array<SurfaceEntry, 14> kSurfaces{{
    {"cone", cone},
    {"cylinder", cylinder},
    {"sphere", sphere},
    {"torus", torus},
    {"mobius", mobius},
    {"helicoid", helicoid},
    {"dini", dini},
    {"klein_bottle", klein_bottle},
    {"peaks", peaks},
    {"saddle", saddle},
    {"monkey_saddle", monkey_saddle},
    {"heart3d", heart3d},
    {"sombrero", sombrero},
    {"membrane", membrane},
}};

}  // namespace

std::optional<Value> eval_surface_call(std::string_view name, const std::vector<Expr>& args, Evaluator& ev) {
  // Skips lowering for names that cannot match. The shortest entries have 4 characters and
  // monkey_saddle has 13, with room for UTF-8's four bytes per character, because lowering may
  // change the byte length.
  if (name.size() < 4 || name.size() > 13 * 4) return std::nullopt;
  const std::string lower = unicode_lower(name);
  for (const SurfaceEntry& entry : kSurfaces) {
    // The temporary lives until build returns. Arguments the builder does not ask for are not
    // evaluated.
    if (lower == entry.name) return entry.build(SurfaceArguments(args, ev));
  }
  return std::nullopt;
}

}  // namespace kiv
