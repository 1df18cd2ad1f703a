// The three-dimensional plot line: named surfaces, surfaces z = f(x, y), several surfaces in one
// plot, and parametric surfaces.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/builtins/surfaces.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/plots/plot_constant_parts.h"
#include "kiv/engine/evaluator/plots/plot_nodes.h"
#include "kiv/engine/evaluator/plots/plot_sampling.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

// With the default range of -5 to 5 the step is 10 / 24, about 0.417, and index 12 falls exactly
// on 0. One surface costs 625 samples from the step budget.
constexpr size_t kGridSide = 25;
constexpr size_t kParamURuns = 32;
constexpr size_t kParamVRuns = 20;

// Takes an assignment or a function definition and nothing else, so callers ask names_definition
// first. A function with fewer than two parameters is labelled with "(x, y)".
std::string definition_name(const Expr& definition) {
  if (const auto* assign = definition.get_if<Expr::Assign>()) return assign->name;
  const auto& def = definition.as<Expr::FunctionDef>();
  if (def.params.size() < 2) return def.name + "(x, y)";
  return def.name + "(" + def.params[0] + ", " + def.params[1] + ")";
}

bool names_definition(const Expr& expr) {
  return expr.is<Expr::Assign>() || expr.is<Expr::FunctionDef>();
}

// A definition among the plotted expressions is run (a function is defined, an assignment
// evaluated) and plots its body or assigned value.
const Expr& plotted_part(const Expr& expr, Evaluator& ev) {
  // The result refers into the plot's own syntax tree and copies nothing, so it is valid as long
  // as the node is. The function is defined before its body is sampled, so a body that calls
  // itself finds it.
  if (const auto* def = expr.get_if<Expr::FunctionDef>()) {
    scope_define_function(ev, def->name, def->params, *def->body);
    return *def->body;
  }
  if (const auto* assign = expr.get_if<Expr::Assign>()) {
    (void)eval_expr(expr, ev);
    // The value expression is returned, not the evaluated result, so it is evaluated again under
    // the plot's variables.
    return *assign->value;
  }
  return expr;
}

// The two free names of the plotted expressions, with the given defaults, which are the plot's
// axis letters: those are free whatever the sheet binds, as are the parameters of a function the
// plot defines (`own`); any other name bound above is a value in the plot.
std::pair<std::string, std::string> free_pair(std::initializer_list<const Expr*> exprs, const Evaluator& ev,
                                              const char* first, const char* second,
                                              std::vector<std::string> own = {}) {
  std::vector<std::string> names;
  for (const Expr* expr : exprs) collect_expr_identifiers(*expr, ev, names);
  names = unbound_identifiers(std::move(names), ev);
  own.insert(own.end(), {first, second});
  // A name survives if nothing above binds it or if it is in `own`. With "a = 3" above, a in "a *
  // x" is a plain value, yet x stays an axis even when x is bound too.
  std::erase_if(names, [&](const std::string& name) {
    return bound_above_plot(name, ev) && std::find(own.begin(), own.end(), name) == own.end();
  });
  if (names.empty()) return {first, second};
  if (names.size() == 1) {
    // A lone second letter keeps its own axis: "y^2" gives (x, y), not (y, y). A lone "t" gives
    // (t, y).
    if (names[0] == second) return {first, second};
    return {names[0], second};
  }
  // Names after the second are dropped here, so the plot does not bind them.
  return {names[0], names[1]};
}

std::pair<std::string, std::string> surface_variables(const Expr::Plot3d& node, const Expr& surface,
                                                      const Evaluator& ev) {
  // Variables written in the plot line win over guessing, and a missing partner falls back to its
  // default letter.
  if (node.first_variable) return {*node.first_variable, node.second_variable.value_or("y")};
  if (node.second_variable) return {"x", *node.second_variable};
  std::vector<std::string> own = defined_parameters(node.definition.get());
  for (std::string& param : defined_parameters(node.expression.get())) own.push_back(std::move(param));
  // The first surface alone decides the names; further surfaces are sampled over the same pair.
  return free_pair({&surface}, ev, "x", "y", std::move(own));
}

// The 25 by 25 grid of each surface, y outer and x inner, appended to the plot's point lists.
struct SurfaceGrid {
  double xlo, xhi, ylo, yhi;
  std::string first, second;
};

// Appends 625 heights with x running fastest, so the point (i, j) is at j * 25 + i within its
// surface. `xs` and `ys` may be null when the caller stores the axes itself.
std::optional<EvalError> sample_grid(const SurfaceGrid& grid, const Expr& written, Evaluator& ev,
                                     std::vector<double>& zs, std::vector<double>* xs,
                                     std::vector<double>* ys) {
  PlotVariable first(ev, grid.first);
  PlotVariable second(ev, grid.second);
  // Built after both variables have taken their old bindings out of the evaluator, so a sheet
  // value of either name is not visible to it.
  PlottedExpr expr(written, {grid.first, grid.second}, ev);
  for (size_t j = 0; j < kGridSide; ++j) {
    const double y = grid_point(grid.ylo, grid.yhi, j, kGridSide);
    second.bind(y);
    for (size_t i = 0; i < kGridSide; ++i) {
      const double x = grid_point(grid.xlo, grid.xhi, i, kGridSide);
      first.bind(x);
      zs.push_back(expr.sample(ev));
      // Checked after each sample, because a failed sample is just NaN and a spent budget would
      // otherwise look like gaps. The lists are then partly filled, and the callers discard the
      // plot.
      if (std::optional<EvalError> stopped = sampling_stopped(ev)) return stopped;
      if (xs) xs->push_back(x);
      if (ys) ys->push_back(y);
    }
  }
  return std::nullopt;
}

EvalResult grid_surfaces(const Expr::Plot3d& node, const Expr& surface, std::optional<std::string> name,
                         Evaluator& ev) {
  // Defaults are filled in before the ends are ordered: an upper end of -8 with no lower end gives
  // -8 to -5.
  const auto [xlo, xhi] = ordered(node.first_from.value_or(-5), node.first_to.value_or(5));
  const auto [ylo, yhi] = ordered(node.second_from.value_or(-5), node.second_to.value_or(5));
  auto [first, second] = surface_variables(node, surface, ev);
  const SurfaceGrid grid{xlo, xhi, ylo, yhi, std::move(first), std::move(second)};
  Value::Plot3d plot;
  FiniteRange zr;
  if (node.further.empty()) {
    // A definition's name takes precedence over a label built from the expression. The branch for
    // several surfaces ignores `name` and joins the expressions' text.
    plot.label = name ? *name : surface_label(*node.expression, ev);
    plot.zs.reserve(kGridSide * kGridSide);
    if (std::optional<EvalError> stopped = sample_grid(
            grid, surface_call(surface, grid.first, grid.second, ev), ev, plot.zs, nullptr, nullptr))
      return std::move(*stopped);
    // A single surface stores each axis once, 25 values, while `zs` holds 625.
    for (size_t i = 0; i < kGridSide; ++i) {
      plot.xs.push_back(grid_point(xlo, xhi, i, kGridSide));
      plot.ys.push_back(grid_point(ylo, yhi, i, kGridSide));
    }
    plot.cols = kGridSide;
  } else {
    std::vector<const Expr*> surfaces{&surface};
    // Definitions among the further surfaces run here, before the first sample, so the first
    // surface can use them as well.
    for (const Box<Expr>& extra : node.further) surfaces.push_back(&plotted_part(*extra, ev));
    const size_t points = kGridSide * kGridSide * surfaces.size();
    plot.xs.reserve(points);
    plot.ys.reserve(points);
    plot.zs.reserve(points);
    for (const Expr* each : surfaces) {
      if (!plot.label.empty()) plot.label += ", ";
      plot.label += expr_to_plain_text(*each);
      if (std::optional<EvalError> stopped = sample_grid(
              grid, surface_call(*each, grid.first, grid.second, ev), ev, plot.zs, &plot.xs, &plot.ys))
        return std::move(*stopped);
    }
    // Here the three lists have equal length, one entry per point, with the surfaces one after
    // another. Two surfaces give 25 rows by 50 columns, matching their 1250 points.
    plot.cols = kGridSide * surfaces.size();
  }
  plot.rows = kGridSide;
  zr.add_all(plot.zs);
  plot.x_min = xlo;
  plot.x_max = xhi;
  plot.y_min = ylo;
  plot.y_max = yhi;
  // NaN heights do not count. A flat surface at z = 3 gets the range 2 to 4, and one without a
  // finite height gets -1 to 1.
  std::tie(plot.z_min, plot.z_max) = zr.widened({-1, 1});
  return Value(std::move(plot));
}

// Requires exactly two entries in `node.further`, the y and z expressions; `surface` is the x
// expression.
EvalResult parametric_surface(const Expr::Plot3d& node, const Expr& surface, Evaluator& ev) {
  const auto [ulo, uhi] = ordered(node.first_from.value_or(0), node.first_to.value_or(kTwoPi));
  const auto [vlo, vhi] = ordered(node.second_from.value_or(0), node.second_to.value_or(std::numbers::pi));
  const Expr& ey = *node.further[0];
  const Expr& ez = *node.further[1];
  const auto [first, second] = free_pair({&surface, &ey, &ez}, ev, "u", "v");
  Value::Plot3d plot;
  plot.label = expr_to_plain_text(surface) + ", " + expr_to_plain_text(ey) + ", " + expr_to_plain_text(ez);
  const size_t points = kParamURuns * kParamVRuns;
  plot.xs.reserve(points);
  plot.ys.reserve(points);
  plot.zs.reserve(points);
  {
    // Both upper ends must be within the limit, about 6.78. The default ranges qualify; u up to
    // 360 keeps the sheet's angle setting for both variables. Set before the expressions are
    // prepared, and undone at the end of this block or on an early return.
    RadiansWhileSampling radians(ev, uhi <= kRadianLimit && vhi <= kRadianLimit);
    PlotVariable u(ev, first);
    PlotVariable v(ev, second);
    PlottedExpr ex_parts(surface, {first, second}, ev);
    PlottedExpr ey_parts(ey, {first, second}, ev);
    PlottedExpr ez_parts(ez, {first, second}, ev);
    // u runs fastest, so the point (i, j) is at j * 32 + i: i = 3, j = 2 is entry 67. Rows
    // therefore count the inner runs here.
    for (size_t j = 0; j < kParamVRuns; ++j) {
      v.bind(grid_point(vlo, vhi, j, kParamVRuns));
      for (size_t i = 0; i < kParamURuns; ++i) {
        u.bind(grid_point(ulo, uhi, i, kParamURuns));
        plot.xs.push_back(ex_parts.sample(ev));
        plot.ys.push_back(ey_parts.sample(ev));
        plot.zs.push_back(ez_parts.sample(ev));
        if (std::optional<EvalError> stopped = sampling_stopped(ev)) return std::move(*stopped);
      }
    }
  }
  plot.rows = kParamURuns;
  plot.cols = kParamVRuns;
  FiniteRange xr, yr, zr;
  xr.add_all(plot.xs);
  yr.add_all(plot.ys);
  zr.add_all(plot.zs);
  // The extents come from the sampled points, not from the u and v ranges. Unlike grid heights
  // they are not widened: a surface lying in z = 0 keeps 0 to 0.
  std::tie(plot.x_min, plot.x_max) = xr.or_else({-2, 2});
  std::tie(plot.y_min, plot.y_max) = yr.or_else({-2, 2});
  std::tie(plot.z_min, plot.z_max) = zr.or_else({-2, 2});
  return Value(std::move(plot));
}

// An empty result means the expression is to be sampled instead. A user function hides a named
// surface of the same name, and a bare name is treated as a call without arguments.
std::optional<Value> named_surface(const Expr& surface, Evaluator& ev) {
  static const std::vector<Expr> kNoArguments;
  if (const auto* identifier = surface.get_if<Expr::Identifier>()) {
    if (scope_get_function(ev, identifier->name)) return std::nullopt;
    return eval_surface_call(identifier->name, kNoArguments, ev);
  }
  if (const auto* call = surface.get_if<Expr::Call>()) {
    if (scope_get_function(ev, call->name)) return std::nullopt;
    return eval_surface_call(call->name, call->args, ev);
  }
  return std::nullopt;
}

}  // namespace

EvalResult sample_plot3d(const Expr::Plot3d& node, Evaluator& ev) {
  std::optional<std::string> name;
  if (node.definition) {
    (void)eval_expr(*node.definition, ev);
    // The definition has been run by now, so the plotted expression can use it, and its name takes
    // precedence over one defined in the expression itself.
    if (names_definition(*node.definition)) name = definition_name(*node.definition);
  }
  const Expr& main = *node.expression;
  if (names_definition(main) && !name) name = definition_name(main);
  const Expr& surface = plotted_part(main, ev);
  // Tried after plotted_part, so that a function the line defines is already known. A match
  // returns at once, without looking at ranges or further expressions.
  if (std::optional<Value> named = named_surface(surface, ev)) return std::move(*named);
  // Three expressions in total are read as x, y and z of one parametric surface. Two, or four and
  // more, are separate surfaces on a shared grid.
  if (node.further.size() == 2) return parametric_surface(node, surface, ev);
  return grid_surfaces(node, surface, std::move(name), ev);
}

}  // namespace kiv
