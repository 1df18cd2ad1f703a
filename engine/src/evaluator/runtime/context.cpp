#include "kiv/engine/evaluator/evaluator.h"

#include <algorithm>

#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

constexpr uint32_t kCancelCheckSteps = 16;

}  // namespace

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

uint64_t Evaluator::line_index() const {
  note_position(*this);
  return (line_number == 0 ? 1 : line_number) - 1;
}

bool step_budget_take(Evaluator& ev) {
  if (ev.reads) {
    ev.reads->fewest_steps = std::min(ev.reads->fewest_steps, ev.steps_left);
    if (ev.steps_left == 0) ev.reads->budget_spent = true;
  }
  if (ev.steps_left == 0) return false;
  // A superseded evaluation stops within a few steps; the mark is read every kCancelCheckSteps.
  if (ev.steps_left % kCancelCheckSteps == 0 && evaluation_cancelled()) return false;
  --ev.steps_left;
  return true;
}

EvalError step_budget_refusal(const Evaluator& ev) {
  // A refused step leaves the budget as it was: with steps left, the evaluation was superseded.
  if (ev.steps_left == 0)
    return EvalError::message("Execution step limit exceeded (infinite loop prevented)");
  return cancelled_error();
}

Result<std::monostate> step_budget_tick(Evaluator& ev) {
  if (step_budget_take(ev)) return std::monostate{};
  return step_budget_refusal(ev);
}

}  // namespace kiv
