/*
 * Turns a plot bound into a double with a new evaluator per call; a failed evaluation gives no
 * value, not an error.
 */
#include "kiv/engine/evaluator/plots/plot_bounds.h"

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

PlotBoundEvaluator default_plot_bound_evaluator() {
  return [](const Expr& bound) -> std::optional<double> {
    Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
    EvalResult value = eval_expr(bound, ev);
    if (!value.ok()) return std::nullopt;
    return value_as_f64(*value);
  };
}

}  // namespace kiv
