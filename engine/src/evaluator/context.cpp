/*
 * Builds evaluation contexts, copies them along with their remaining steps, and charges steps
 * against that budget.
 */
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

Evaluator evaluator_new(EngineConfig settings, const UnitRegistry& units) {
  Evaluator ev;
  ev.settings = std::move(settings);
  ev.units = &units;
  ev.clock = system_clock();
  return ev;
}

Evaluator evaluator_clone(const Evaluator& source) {
  return source;
}

Result<std::monostate> step_budget_tick(Evaluator& ev) {
  // Tested before the decrement, because the unsigned counter would wrap from 0 to 4294967295.
  if (ev.steps_left == 0)
    return EvalError::message("Execution step limit exceeded (infinite loop prevented)");
  --ev.steps_left;
  return std::monostate{};
}

}  // namespace kiv
