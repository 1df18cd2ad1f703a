#include "kiv/engine/evaluator/plots/plot_sampling.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {

std::vector<std::string> defined_parameters(const Expr* definition) {
  const auto* def = definition ? definition->get_if<Expr::FunctionDef>() : nullptr;
  return def ? def->params : std::vector<std::string>{};
}

namespace {

// The spellings of a name in another case that a line may write: all capitals and a capital first
// letter ("X", "Theta", "THETA"; "Θ" for "θ"). Only ASCII letters and θ change: the letters a plot
// varies are no others.
std::vector<std::string> other_case_spellings(std::string_view name) {
  if (name == "\u03b8") return {"\u0398"};
  std::string upper(name), capital(name);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (!capital.empty()) capital[0] = upper[0];
  std::vector<std::string> spellings;
  for (const std::string& spelling : {upper, capital}) {
    if (spelling != name && std::find(spellings.begin(), spellings.end(), spelling) == spellings.end())
      spellings.push_back(spelling);
  }
  return spellings;
}

}  // namespace

PlotVariable::PlotVariable(Evaluator& ev, std::string_view name)
    : ev_(ev), name_(name), key_(unicode_lower(name)) {
  saved_ = save_binding(ev_, key_);
  note_variable_written(ev_, key_);  // bound for a while from here on
  // The variable stands for every spelling of its name that has no binding of its own while the
  // plot samples it: bound in its own spelling, so that "e" stays the constant while E is sampled,
  // and a name bound above in another case stays that binding ("X = 4" then "plot x * X").
  auto found = ev_.variables.find(key_);
  if (found == ev_.variables.end()) return;
  NameBinding& binding = found->second;
  others_ = std::move(binding.hidden_to_change()).take();
  if (binding.spelling(key_) != name_) {
    others_.emplace_back(std::string(binding.spelling(key_)), std::move(binding.value));
  } else if (!binding.context_name()) {
    // The binding of the variable's own spelling answered the other cases too: they keep it.
    for (std::string& spelling : other_case_spellings(name_)) {
      const bool own = std::any_of(others_.begin(), others_.end(),
                                   [&](const auto& other) { return other.first == spelling; });
      if (!own) others_.emplace_back(std::move(spelling), binding.value);
    }
  }
  std::erase_if(others_, [&](const auto& other) { return other.first == name_; });
  ev_.variables.erase(found);
}

PlotVariable::~PlotVariable() {
  restore_binding(ev_, std::move(*saved_));
}

void PlotVariable::bind(double x) {
  auto found = ev_.variables.find(key_);
  if (found != ev_.variables.end()) {
    found->second.value = Value::number(x);
  } else {
    NameBinding binding(name_, key_, Value::number(x));
    binding.hidden_to_change() = HiddenSpellings(others_);
    binding.set_context_name(true);
    ev_.variables.emplace(key_, std::move(binding));
  }
}

RadiansWhileSampling::RadiansWhileSampling(Evaluator& ev, bool active) : ev_(ev) {
  if (!active) return;
  saved_ = std::exchange(ev_.settings.angle_unit, "rad");
}

RadiansWhileSampling::~RadiansWhileSampling() {
  if (saved_) ev_.settings.angle_unit = std::move(*saved_);
}

double sample_value(const Expr& expr, Evaluator& ev) {
  EvalResult value = eval_expr(expr, ev);
  if (!value.ok()) return std::numeric_limits<double>::quiet_NaN();
  return value_as_f64(*value).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<EvalError> sampling_stopped(const Evaluator& ev) {
  if (ev.steps_left > 0) return std::nullopt;
  return step_budget_refusal(ev);
}

void FiniteRange::add(double x) {
  if (!std::isfinite(x)) return;
  if (x < min) min = x;
  if (x > max) max = x;
}

void FiniteRange::add_all(const std::vector<double>& xs) {
  for (double x : xs) add(x);
}

std::pair<double, double> FiniteRange::widened(std::pair<double, double> fallback) const {
  if (empty()) return fallback;
  if (max - min < 1e-9) return {min - 1, max + 1};
  return {min, max};
}

std::pair<double, double> FiniteRange::or_else(std::pair<double, double> fallback) const {
  if (empty()) return fallback;
  return {min, max};
}

double grid_point(double lo, double hi, size_t i, size_t n) {
  return lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1);
}

Expr plot_series_call(const Expr& expr, std::string_view variable, const Evaluator& ev) {
  const auto* identifier = expr.get_if<Expr::Identifier>();
  if (identifier && (scope_get_function(ev, identifier->name) || is_math_function_name(identifier->name))) {
    std::vector<Expr> args;
    args.push_back(Expr::identifier(std::string(variable)));
    return Expr::Call{identifier->name, std::move(args)};
  }
  return expr;
}

std::string plot_series_label(const Expr& expr) {
  if (const auto* identifier = expr.get_if<Expr::Identifier>()) return identifier->name + "(x)";
  // A call is named as written, arguments and all: "max(x, 1)", not "max(x)".
  if (expr.is<Expr::Call>()) return expr_to_plain_text(expr);
  return "f(x)";
}

Expr surface_call(const Expr& expr, std::string_view first, std::string_view second, const Evaluator& ev) {
  const auto* identifier = expr.get_if<Expr::Identifier>();
  if (!identifier) return expr;
  const UserFunction* fn = scope_get_function(ev, identifier->name);
  if (!fn || fn->params.size() < 2) return expr;
  std::vector<Expr> args;
  args.push_back(Expr::identifier(std::string(first)));
  args.push_back(Expr::identifier(std::string(second)));
  return Expr::Call{identifier->name, std::move(args)};
}

std::string surface_label(const Expr& expr, const Evaluator& ev) {
  if (const auto* identifier = expr.get_if<Expr::Identifier>()) {
    if (const UserFunction* fn = scope_get_function(ev, identifier->name)) {
      if (fn->params.size() < 2) return identifier->name + "(x, y)";
      return identifier->name + "(" + fn->params[0] + ", " + fn->params[1] + ")";
    }
  }
  if (const auto* call = expr.get_if<Expr::Call>(); call && call->args.size() == 2) {
    const auto* a = call->args[0].get_if<Expr::Identifier>();
    const auto* b = call->args[1].get_if<Expr::Identifier>();
    if (a && b && a->name == "x" && b->name == "y") return call->name + "(x, y)";
  }
  return expr_to_plain_text(expr);
}

}  // namespace kiv
