// integral, root and ode: the function argument is resolved once per call into a target, and the
// numerical routines evaluate that target point by point.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/core/math/numerical_methods.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "kiv/engine/evaluator/builtins/proven_root.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/function_bodies.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

// integral answers to ten significant digits or says it could not; root narrows its bracket to
// the root's own digits, as far as doubles allow, or says it could not. Halving [0, 1] down to a
// root of 10^-300 with all its digits takes about a thousand steps, and Brent's method may take
// three for each.
constexpr double kIntegralTolerance = 1e-10;
constexpr uint32_t kIntegralPanels = 2000;
constexpr double kRootTolerance = 0;
constexpr uint32_t kRootIterations = 4000;

// The messages of one built-in for what can go wrong at a point.
struct CalculusTexts {
  const char* not_numeric;  // a user function's value without a numeric view
  const char* unknown;      // "...: '{}'" with the name text
};

constexpr CalculusTexts kIntegralTexts{"Integrand must evaluate to a number",
                                       "Unknown integrand function: '"};
constexpr CalculusTexts kRootTexts{"Function must evaluate to a number",
                                   "Unknown function for root finding: '"};

// The function argument: a user function, a built-in maths name or an expression in x.
struct CalculusTarget {
  std::optional<UserFunction> function;
  std::optional<SymExpr> expression;
  std::string name_text;
};

std::string name_text_of(const Expr& argument) {
  if (const auto* identifier = argument.get_if<Expr::Identifier>()) return identifier->name;
  return format_expr(argument);
}

// Every point starts from the caller's step budget and the document pays for none of them. A call
// nested in the points of another would multiply the work of both, so all the points of one
// outermost call share this many steps (a point of a built-in name or an expression in x counts
// one); past them the call fails as a runaway loop would.
constexpr uint64_t kCalculusStepCap = 10'000'000;
thread_local uint32_t calculus_depth = 0;
thread_local uint64_t calculus_steps_spent = 0;

class CalculusWork {
 public:
  CalculusWork() {
    if (calculus_depth++ == 0) calculus_steps_spent = 0;
  }
  ~CalculusWork() { --calculus_depth; }
  CalculusWork(const CalculusWork&) = delete;
  CalculusWork& operator=(const CalculusWork&) = delete;

  static bool exhausted() { return calculus_steps_spent > kCalculusStepCap; }
  static void charge(uint64_t steps) { calculus_steps_spent += steps; }
};

EvalError step_cap_error() {
  return EvalError::message("Execution step limit exceeded (infinite loop prevented)");
}

// A user function's body evaluated with its parameters bound on a private working context: one copy
// per call, each point binding and then restoring, and each point starting from the same step
// budget, so nothing the body does reaches the caller's context or the document's budget.
class PointContext {
 public:
  // The body is read once, where the calculus call stands, as a call there reads it.
  PointContext(const Evaluator& caller, const UserFunction& fn)
      : ev_(evaluator_clone(caller)), steps_(caller.steps_left), body_(body_at_call(fn, ev_)) {}

  EvalResult eval_with(const UserFunction& fn, std::initializer_list<std::pair<size_t, double>> bindings) {
    return eval_bound(fn, bindings, [](double x) { return Value::number(x); });
  }

  // The body at an exact first argument, as a call with that exact number reads it.
  EvalResult eval_exact(const UserFunction& fn, const mpq_class& x) {
    const std::pair<size_t, mpq_class> bindings[] = {{0, x}};
    return eval_bound(fn, bindings, [](const mpq_class& q) { return exact_from_rational(q); });
  }

 private:
  template <typename Bindings, typename ValueOf>
  EvalResult eval_bound(const UserFunction& fn, const Bindings& bindings, ValueOf value_of) {
    if (!body_.ok()) return body_.error();
    if (CalculusWork::exhausted()) return step_cap_error();
    // Every point starts from the same budget, so the step counter alone might never come round
    // to reading the cancel mark: it is read here, once per point.
    if (evaluation_cancelled()) return cancelled_error();
    std::vector<SavedBinding> saved;
    saved.reserve(std::size(bindings));
    for (const auto& [param, x] : bindings) {
      saved.push_back(save_binding(ev_, fn.params[param]));
      scope_set(ev_, fn.params[param], value_of(x));
    }
    ev_.steps_left = steps_;
    EvalResult result = eval_expr(**body_, ev_);
    CalculusWork::charge(steps_ - ev_.steps_left);
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) restore_binding(ev_, std::move(*it));
    return result;
  }

 private:
  Evaluator ev_;
  uint32_t steps_;
  Result<std::shared_ptr<const Expr>> body_;
};

Result<double> numeric_result(EvalResult value, const char* not_numeric) {
  if (!value.ok()) return std::move(value).error();
  std::optional<double> x = value_as_f64(*value);
  if (!x) return EvalError::message(not_numeric);
  return *x;
}

// The built-in maths names integral and root apply to x directly; root knows only sin and cos.
std::optional<Result<double>> builtin_point(std::string_view lower, double x, bool for_root) {
  if (lower == "sin") return std::sin(x);
  if (lower == "cos") return std::cos(x);
  if (for_root) return std::nullopt;
  if (lower == "tan") return std::tan(x);
  if (lower == "exp") return std::exp(x);
  if (lower == "ln") {
    if (x > 0) return std::log(x);
    return EvalError::message("ln requires positive x");
  }
  if (lower == "sqrt") {
    if (x >= 0) return std::sqrt(x);
    return EvalError::message("sqrt requires non-negative x");
  }
  return std::nullopt;
}

// The point evaluator of integral and root: resolved once, called at every point.
// The working context is copied only for a user function, whose body needs one.
PointFunction point_function(const CalculusTarget& target, std::optional<PointContext>& context,
                             const BuiltinCall& call, const CalculusTexts& texts, bool for_root) {
  if (target.function && !target.function->params.empty()) {
    PointContext& working = context.emplace(call.ev, *target.function);
    return [&target, &working, &texts](double x) {
      return numeric_result(working.eval_with(*target.function, {{0, x}}), texts.not_numeric);
    };
  }
  const std::string lower = unicode_lower(target.name_text);
  if (builtin_point(lower, 0.5, for_root)) {
    return [lower, for_root](double x) -> Result<double> {
      if (CalculusWork::exhausted()) return step_cap_error();
      CalculusWork::charge(1);
      return *builtin_point(lower, x, for_root);
    };
  }
  if (target.expression) {
    return [&target](double x) -> Result<double> {
      if (CalculusWork::exhausted()) return step_cap_error();
      CalculusWork::charge(1);
      return sym_eval_real(*target.expression, "x", x);
    };
  }
  return [&target, &texts](double) -> Result<double> {
    return EvalError::message(texts.unknown + target.name_text + "'");
  };
}

// Whether a value is exactly zero: an exact number, or a float known exactly.
bool is_exact_zero(const Value& v) {
  if (is_exact_number(v)) return sgn(exact_to_rational(v)) == 0;
  const auto* x = v.get_if<Value::Number>();
  return x && !x->inexact() && !x->is_wide() && x->tail() == 0 && x->value() == 0;
}

// The short decimal a root found in doubles stands for, where the function is exactly zero there:
// an expression in x by exact arithmetic, a user function by its body at that exact number.
std::optional<mpq_class> proven_root(const CalculusTarget& target, std::optional<PointContext>& context,
                                     double found) {
  if (target.function && !target.function->params.empty()) {
    if (!context) return std::nullopt;
    for (const mpq_class& decimal : decimal_root_candidates(found)) {
      const EvalResult at = context->eval_exact(*target.function, decimal);
      if (at.ok() && is_exact_zero(*at)) return decimal;
    }
    return std::nullopt;
  }
  if (target.expression) return proven_decimal_root(*target.expression, found);
  return std::nullopt;
}

// Evaluates argument `index` and takes its numeric view; none fails with `message`.
Result<double> number_arg(const BuiltinCall& call, size_t index, const char* message) {
  KIV_TRY(Value value, call.arg(index));
  std::optional<double> x = value_as_f64(value);
  if (!x) return EvalError::message(message);
  return *x;
}

CalculusTarget target_of(const BuiltinCall& call, bool with_expression) {
  CalculusTarget target;
  target.name_text = name_text_of(call.args[0]);
  if (const UserFunction* fn = scope_get_function(call.ev, target.name_text)) target.function = *fn;
  if (with_expression) {
    // The expression is in x; a constant's spelling bound on the sheet reads its binding.
    if (Result<SymExpr> parsed = parse_symbolic(algebra_source(call.args[0], call.ev, "x")); parsed.ok())
      target.expression = std::move(*parsed);
  }
  return target;
}

// The right-hand side of y' = f(t, y): the user function named, its parameters taking (t, y), or y
// alone for one. A name that is no user function stands for the decay y' = -y; any other expression
// is no function of t and y the call can read, and is refused.
Result<OdeFunction> ode_derivative(const CalculusTarget& target, const BuiltinCall& call,
                                   std::optional<PointContext>& context) {
  if (!target.function) {
    if (!call.args[0].get_if<Expr::Identifier>())
      return EvalError::message("Unknown ODE function: '" + target.name_text + "'");
    return OdeFunction([](double, double y) -> Result<double> { return -y; });
  }
  const UserFunction& fn = *target.function;
  context.emplace(call.ev, fn);
  return OdeFunction([&fn, &context](double t, double y) {
    EvalResult value = fn.params.size() >= 2   ? context->eval_with(fn, {{0, t}, {1, y}})
                       : fn.params.size() == 1 ? context->eval_with(fn, {{0, y}})
                                               : context->eval_with(fn, {});
    return numeric_result(std::move(value), "ODE derivative must evaluate to a number");
  });
}

}  // namespace

EvalResult builtin_integral(const BuiltinCall& call) {
  KIV_TRY(const double a, number_arg(call, 1, "integral lower bound must be a number"));
  KIV_TRY(const double b, number_arg(call, 2, "integral upper bound must be a number"));
  const CalculusTarget target = target_of(call, true);
  CalculusWork work;
  std::optional<PointContext> context;
  KIV_TRY(const IntegralEstimate integral,
          integrate(point_function(target, context, call, kIntegralTexts, false), a, b, kIntegralTolerance,
                    kIntegralPanels, call.settings().decimal_places));
  // A sum of samples is no proof of its value: it is as sure as the error the method allowed it.
  return Value(FloatBall::unsure(integral.value, integral.error));
}

EvalResult builtin_root(const BuiltinCall& call) {
  KIV_TRY(const double a, number_arg(call, 1, "root lower bound must be a number"));
  KIV_TRY(const double b, number_arg(call, 2, "root upper bound must be a number"));
  const CalculusTarget target = target_of(call, true);
  CalculusWork work;
  std::optional<PointContext> context;
  KIV_TRY(const double value, find_root(point_function(target, context, call, kRootTexts, true), a, b,
                                        kRootTolerance, kRootIterations));
  // Proven exactly: the steps that found it rounded, the root they name did not.
  if (const std::optional<mpq_class> proven = proven_root(target, context, value))
    return known_float(*proven);
  return Value::number(value);
}

EvalResult builtin_ode(const BuiltinCall& call) {
  KIV_TRY(const double y0, number_arg(call, 1, "ode initial y0 must be a number"));
  KIV_TRY(const double t0, number_arg(call, 2, "ode start t0 must be a number"));
  KIV_TRY(const double t1, number_arg(call, 3, "ode end t1 must be a number"));
  const CalculusTarget target = target_of(call, false);
  CalculusWork work;
  std::optional<PointContext> context;
  KIV_TRY(OdeFunction derivative, ode_derivative(target, call, context));
  KIV_TRY(auto points, solve_ode(derivative, y0, t0, t1, 60));
  Value::Plot plot;
  plot.label = "ode(" + target.name_text + ", y0=" + plain_float_text(y0) + ")";
  plot.xs.reserve(points.size());
  plot.ys.reserve(points.size());
  plot.y_min = std::numeric_limits<double>::infinity();
  plot.y_max = -std::numeric_limits<double>::infinity();
  for (const auto& [t, y] : points) {
    plot.xs.push_back(t);
    plot.ys.push_back(y);
    if (y < plot.y_min) plot.y_min = y;
    if (y > plot.y_max) plot.y_max = y;
  }
  plot.series.push_back({"ode " + target.name_text, plot.ys});
  plot.x_min = t0;
  plot.x_max = t1;
  return Value(std::move(plot));
}

}  // namespace kiv
