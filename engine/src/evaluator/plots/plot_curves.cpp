// The two-dimensional plot line: streams, the heart curve, function plots with one or more series,
// polar and parametric curves; a plot of two free names turns into a surface.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/plots/plot_constant_parts.h"
#include "kiv/engine/evaluator/plots/plot_nodes.h"
#include "kiv/engine/evaluator/plots/plot_sampling.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

constexpr size_t kFunctionSamples = 100;
constexpr size_t kCurveSamples = 150;

const Expr& node_of(const Box<Expr>& box) {
  return *box;
}

// Runs the definition written with the plot and answers the name it gives the first series.
std::optional<std::string> run_definition(const Box<Expr>& definition, Evaluator& ev) {
  if (!definition) return std::nullopt;
  (void)eval_expr(*definition, ev);
  if (const auto* assign = definition->get_if<Expr::Assign>()) return assign->name;
  if (const auto* def = definition->get_if<Expr::FunctionDef>()) return def->name + "(x)";
  return std::nullopt;
}

std::optional<Value> stream_plot(const Expr& main, Evaluator& ev) {
  EvalResult value = eval_expr(main, ev);
  if (!value.ok()) return std::nullopt;
  const auto* stream_value = value->get_if<Value::Stream>();
  if (!stream_value) return std::nullopt;
  const Stream& stream = stream_of(*stream_value);
  const uint64_t n = stream_len(stream);
  if (n == 0) return std::nullopt;
  Value::Plot plot;
  // A stream written as a recurrence or a range has no short name: its own text names it.
  std::optional<std::string> name = expr_short_name(main);
  plot.label = name ? std::move(*name) : format_expr(main);
  plot.xs.reserve(n);
  plot.ys.reserve(n);
  FiniteRange range;
  for (uint64_t i = 0; i < n; ++i) {
    std::optional<Value> element = stream_element(stream, i);
    const double y = element ? value_as_f64(*element).value_or(0) : 0;
    plot.xs.push_back(static_cast<double>(i + 1));
    plot.ys.push_back(y);
    range.add(y);
  }
  plot.series.push_back({plot.label, plot.ys});
  plot.x_min = 1;
  plot.x_max = static_cast<double>(n);
  std::tie(plot.y_min, plot.y_max) = range.widened({0, 1});
  // An infinite element leaves no usable scale.
  for (double y : plot.ys) {
    if (!std::isfinite(y)) std::tie(plot.y_min, plot.y_max) = std::pair{0.0, 1.0};
  }
  return Value(std::move(plot));
}

bool names_heart(const Expr& main) {
  std::string_view name;
  if (const auto* identifier = main.get_if<Expr::Identifier>()) name = identifier->name;
  if (const auto* call = main.get_if<Expr::Call>()) name = call->name;
  return unicode_lower(name) == "heart";
}

Value heart_plot() {
  Value::Plot plot;
  plot.label = "heart(t)";
  plot.xs.reserve(kCurveSamples);
  plot.ys.reserve(kCurveSamples);
  FiniteRange xr, yr;
  for (size_t i = 0; i < kCurveSamples; ++i) {
    const double t = kTwoPi * static_cast<double>(i) / static_cast<double>(kCurveSamples - 1);
    const double s = std::sin(t);
    const double x = 16 * s * s * s;
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    plot.xs.push_back(x);
    plot.ys.push_back(y);
    xr.add(x);
    yr.add(y);
  }
  plot.series.push_back({plot.label, plot.ys});
  std::tie(plot.x_min, plot.x_max) = xr.or_else({0, 0});
  std::tie(plot.y_min, plot.y_max) = yr.or_else({0, 0});
  return Value(std::move(plot));
}

// The letters a plot varies whatever the sheet binds: x, and the parameter of the curve its form
// takes, t for a parametric curve and theta for a polar one.
std::vector<std::string> curve_axis_letters(const Expr::Plot& node) {
  std::vector<std::string> letters{"x"};
  if (node.further.size() == 1) letters.emplace_back("t");
  if (node.further.size() <= 1) letters.insert(letters.end(), {"\u03b8", "theta"});
  return letters;
}

// The free names of a plot: its axis letters where it writes them, bound or not, and the names
// bound nowhere; every other name is a value in the plot. With a range, the letter it varies with
// nothing bound stays among them too ("m = 2" then "plot 9.81m from 0 to 2" is the line 9.81·m).
std::vector<std::string> plot_free_names(const Expr::Plot& node, const Evaluator& ev) {
  std::vector<std::string> names;
  collect_expr_identifiers(node_of(node.expression), ev, names);
  for (const Box<Expr>& extra : node.further) collect_expr_identifiers(*extra, ev, names);
  std::vector<std::string> own = defined_parameters(node.definition.get());
  for (std::string& letter : curve_axis_letters(node)) own.push_back(std::move(letter));
  std::vector<std::string> free = free_identifiers(names, ev, own);
  if (!node.from) return free;
  const std::vector<std::string> unbound = free_identifiers(names, ev, names);
  std::optional<std::string> axis;
  if (std::find(unbound.begin(), unbound.end(), "x") != unbound.end()) {
    axis = "x";
  } else if (unbound.size() == 1 && code_point_count(unbound.front()) == 1) {
    axis = unbound.front();
  }
  if (axis && std::find(free.begin(), free.end(), *axis) == free.end()) free.insert(free.begin(), *axis);
  return free;
}

// The axis of a plot that writes no free name: x, which a body it calls reads ("x = 5" then "plot
// f(2)" with f(a) = a x is the line 2x). A bare function's name is drawn over its own parameter: with
// x bound above, over an axis no name reads, so that a body that reads x keeps its binding ("x = 2"
// then "plot f" with f(q) = q x is the line 2q).
std::string axis_of_unwritten_letters(const Expr& main, const Evaluator& ev) {
  const auto* bare = main.get_if<Expr::Identifier>();
  const bool function = bare && (scope_get_function(ev, bare->name) || is_math_function_name(bare->name));
  if (!function || !bound_above_plot("x", ev)) return "x";
  // A space is in no name a line can write.
  return " x";
}

// A plot of two free names (or of a function of two parameters) is the surface over them.
EvalResult surface_of(const Expr::Plot& node, std::string first, std::string second, Evaluator& ev) {
  Expr::Plot3d surface{node.expression, {},        std::move(first), std::move(second), node.from,
                       node.to,         node.from, node.to,          node.definition};
  return sample_plot3d(surface, ev);
}

// The expression of one extra series and its name; definitions among them are run first.
std::pair<Expr, std::string> extra_series(const Expr& extra, size_t position, Evaluator& ev) {
  if (const auto* def = extra.get_if<Expr::FunctionDef>()) {
    scope_define_function(ev, def->name, def->params, *def->body);
    return {*def->body, def->name + "(x)"};
  }
  if (const auto* assign = extra.get_if<Expr::Assign>()) {
    (void)eval_expr(extra, ev);
    return {*assign->value, assign->name};
  }
  if (extra.is<Expr::Identifier>() || extra.is<Expr::Call>()) return {extra, plot_series_label(extra)};
  return {extra, "s" + std::to_string(position)};
}

EvalResult function_plot(const Expr::Plot& node, const std::string& variable, std::optional<std::string> name,
                         Evaluator& ev) {
  const auto [lo, hi] = ordered(node.from.value_or(-10), node.to.value_or(10));
  const Expr& main = node_of(node.expression);
  Value::Plot plot;
  plot.xs.reserve(kFunctionSamples);
  for (size_t i = 0; i < kFunctionSamples; ++i) plot.xs.push_back(grid_point(lo, hi, i, kFunctionSamples));
  FiniteRange range;
  auto sample_series = [&](const Expr& expr, std::string series_name) -> std::optional<EvalError> {
    wire::PlotSeriesDto series{std::move(series_name), {}};
    series.values.reserve(kFunctionSamples);
    PlotVariable bound(ev, variable);
    PlottedExpr call(plot_series_call(expr, variable, ev), {variable}, ev);
    for (double x : plot.xs) {
      bound.bind(x);
      series.values.push_back(call.sample(ev));
      if (std::optional<EvalError> stopped = sampling_stopped(ev)) return stopped;
    }
    range.add_all(series.values);
    plot.series.push_back(std::move(series));
    return std::nullopt;
  };
  if (std::optional<EvalError> stopped = sample_series(main, name ? *name : plot_series_label(main)))
    return std::move(*stopped);
  for (size_t i = 0; i < node.further.size(); ++i) {
    auto [expr, series_name] = extra_series(*node.further[i], i + 2, ev);
    if (std::optional<EvalError> stopped = sample_series(expr, std::move(series_name)))
      return std::move(*stopped);
  }
  for (const wire::PlotSeriesDto& series : plot.series) {
    if (!plot.label.empty()) plot.label += ", ";
    plot.label += series.name;
  }
  plot.ys = plot.series.front().values;
  plot.x_min = lo;
  plot.x_max = hi;
  std::tie(plot.y_min, plot.y_max) = range.widened({0, 1});
  return Value(std::move(plot));
}

// Polar and parametric curves: 150 points over the parameter, x and y from the two samplers.
template <class PointAt>
EvalResult curve_plot(const Expr::Plot& node, const std::string& variable, std::string label, Evaluator& ev,
                      PointAt point_at) {
  const auto [lo, hi] = ordered(node.from.value_or(0), node.to.value_or(kTwoPi));
  RadiansWhileSampling radians(ev, hi <= kRadianLimit && lo >= -kRadianLimit);
  Value::Plot plot;
  plot.label = std::move(label);
  plot.xs.reserve(kCurveSamples);
  plot.ys.reserve(kCurveSamples);
  FiniteRange xr, yr;
  {
    PlotVariable bound(ev, variable);
    for (size_t i = 0; i < kCurveSamples; ++i) {
      const double t = grid_point(lo, hi, i, kCurveSamples);
      bound.bind(t);
      const auto [x, y] = point_at(t);
      if (std::optional<EvalError> stopped = sampling_stopped(ev)) return std::move(*stopped);
      plot.xs.push_back(x);
      plot.ys.push_back(y);
      xr.add(x);
      yr.add(y);
    }
  }
  plot.series.push_back({plot.label, plot.ys});
  std::tie(plot.x_min, plot.x_max) = xr.or_else({-1, 1});
  std::tie(plot.y_min, plot.y_max) = yr.or_else({-1, 1});
  return Value(std::move(plot));
}

EvalResult polar_plot(const Expr::Plot& node, const std::string& variable, Evaluator& ev) {
  const Expr& main = node_of(node.expression);
  std::optional<PlottedExpr> radius;  // made in the sampling's radians
  return curve_plot(node, variable, "r = " + expr_to_plain_text(main), ev, [&](double t) {
    if (!radius)
      radius.emplace(plot_series_call(main, variable, ev), std::initializer_list<std::string_view>{variable},
                     ev);
    const double r = radius->sample(ev);
    if (!std::isfinite(r)) return std::pair{std::nan(""), std::nan("")};
    return std::pair{r * std::cos(t), r * std::sin(t)};
  });
}

EvalResult parametric_plot(const Expr::Plot& node, const std::string& variable, Evaluator& ev) {
  const Expr& main = node_of(node.expression);
  const Expr& extra = *node.further.front();
  // Made in the sampling's radians.
  std::optional<PlottedExpr> x_expr, y_expr;
  std::string label = expr_to_plain_text(main) + ", " + expr_to_plain_text(extra);
  const std::initializer_list<std::string_view> axes{variable};
  return curve_plot(node, variable, std::move(label), ev, [&](double) {
    if (!x_expr) x_expr.emplace(plot_series_call(main, variable, ev), axes, ev);
    if (!y_expr) y_expr.emplace(plot_series_call(extra, variable, ev), axes, ev);
    const double x = x_expr->sample(ev);
    return std::pair{x, y_expr->sample(ev)};
  });
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

}  // namespace

EvalResult sample_plot(const Expr::Plot& node, Evaluator& ev) {
  std::optional<std::string> name = run_definition(node.definition, ev);
  const Expr& main = node_of(node.expression);
  if (std::optional<Value> stream = stream_plot(main, ev)) return std::move(*stream);
  if (names_heart(main)) return heart_plot();
  std::string variable;
  if (node.variable) {
    variable = *node.variable;
  } else {
    std::vector<std::string> free = plot_free_names(node, ev);
    if (node.further.empty()) {
      if (free.size() == 2) return surface_of(node, free[0], free[1], ev);
      if (const auto* identifier = main.get_if<Expr::Identifier>()) {
        const UserFunction* fn = scope_get_function(ev, identifier->name);
        if (fn && fn->params.size() == 2) return surface_of(node, fn->params[0], fn->params[1], ev);
      }
    }
    variable = free.empty() ? axis_of_unwritten_letters(main, ev) : free.front();
  }
  if (node.further.empty() && is_one_of(variable, {"θ", "theta"})) return polar_plot(node, variable, ev);
  if (node.further.size() == 1 && is_one_of(variable, {"t", "u", "θ", "phi", "theta"})) {
    return parametric_plot(node, variable, ev);
  }
  return function_plot(node, variable, std::move(name), ev);
}

}  // namespace kiv
