#pragma once

// What the 2-D and 3-D plot nodes share: binding the plot variables while sampling, the temporary
// radian setting, a sample's value, ranges over finite samples, and the expressions and labels of
// the plotted series.

#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The parameters of a function defined with a plot ("plot f(x) = x^2"): names of the plot's own,
// its axes whatever the sheet binds. None for any other definition.
std::vector<std::string> defined_parameters(const Expr* definition);

// Binds a plot variable for sampling; the name's earlier binding, or its absence, comes back when
// the sampler goes out of scope, whatever way the plot leaves. While it samples, a spelling of the
// name in another case reads what it read above the plot ("x = 5" then "plot x^2 + X" is x² + 5).
class PlotVariable {
 public:
  PlotVariable(Evaluator& ev, std::string_view name);
  ~PlotVariable();
  PlotVariable(const PlotVariable&) = delete;
  PlotVariable& operator=(const PlotVariable&) = delete;

  void bind(double x);

 private:
  Evaluator& ev_;
  std::string name_;  // as written: in its own spelling a constant's name is no constant here
  std::string key_;   // lower-cased, as the scope keys it
  std::optional<SavedBinding> saved_;
  std::vector<std::pair<std::string, Value>> others_;  // the name's bindings in other spellings
};

inline constexpr double kTwoPi = 2 * std::numbers::pi;
// Curves and surfaces over at most about one turn are sampled in radians whatever the angle setting
// says.
inline constexpr double kRadianLimit = kTwoPi + 0.5;

// The two ends of a range, smaller first.
inline std::pair<double, double> ordered(double from, double to) {
  return from <= to ? std::pair{from, to} : std::pair{to, from};
}

// Reads angles in radians while curves are sampled, when asked to; the setting's old text comes
// back on every exit path.
class RadiansWhileSampling {
 public:
  RadiansWhileSampling(Evaluator& ev, bool active);
  ~RadiansWhileSampling();
  RadiansWhileSampling(const RadiansWhileSampling&) = delete;
  RadiansWhileSampling& operator=(const RadiansWhileSampling&) = delete;

 private:
  Evaluator& ev_;
  std::optional<std::string> saved_;
};

// The numeric view of the expression's value; NaN when it fails or has none.
double sample_value(const Expr& expr, Evaluator& ev);

// A plot takes its samples from the line's step budget like any other line: once the budget is
// spent the plot stops with the line's step-limit error rather than drawing gaps.
std::optional<EvalError> sampling_stopped(const Evaluator& ev);

// The smallest and largest finite value seen.
struct FiniteRange {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();

  void add(double x);
  void add_all(const std::vector<double>& xs);
  bool empty() const { return min > max; }
  // Widened by one on each side when narrower than 1e-9; `fallback` when empty.
  std::pair<double, double> widened(std::pair<double, double> fallback) const;
  std::pair<double, double> or_else(std::pair<double, double> fallback) const;
};

// n positions from lo to hi, both ends included: lo + i (hi - lo) / (n - 1).
double grid_point(double lo, double hi, size_t i, size_t n);

// A bare user-function name or maths name plots as a call of it on the variable ("plot sin").
Expr plot_series_call(const Expr& expr, std::string_view variable, const Evaluator& ev);
// "name(x)" for a bare name, a call as written ("max(x, 1)"), else "f(x)".
std::string plot_series_label(const Expr& expr);
// A bare name of a user function of two or more parameters samples as a call on both variables.
Expr surface_call(const Expr& expr, std::string_view first, std::string_view second, const Evaluator& ev);
std::string surface_label(const Expr& expr, const Evaluator& ev);

}  // namespace kiv
