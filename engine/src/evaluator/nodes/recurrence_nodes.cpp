#include <cmath>
#include <utility>

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/runtime/value_footprint.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

// An "until" recurrence stops quietly after this many steps; an "over" domain may not exceed this.
constexpr uint32_t kUntilStepCap = 10000;
constexpr uint64_t kOverStepCap = 100000;
// The values a recurrence collects may hold at most this much memory (huge exact numbers, long
// streams), so that a runaway step fails with a message instead of exhausting memory.
constexpr size_t kResultBytesCap = size_t{256} << 20;

EvalError results_too_large() {
  return EvalError::message("Recurrence results exceed 256 MiB");
}

// The symbolic values a recurrence collects may have this many nodes together. A step that
// nests "prior" once ("sqrt(prior + 1)") grows its value by a level, and the work of each step
// with it; one that uses it twice ("prior + 1/prior") doubles it: past this size the next steps
// would run for seconds.
constexpr size_t kMostSymbolicNodes = 10000;
// The nodes one value may have: it is the next step's "prior", and a step that multiplies or
// squares it ("prior^2 + sqrt(prior)") works with every pair of its terms, which past this size
// takes seconds before the results above could be counted.
constexpr size_t kMostPriorNodes = 500;

// The values a recurrence collects form one stream: their memory, and the size of their exact
// numbers and exact radicals together, are held to the caps of stream results, and their symbolic
// trees to kMostSymbolicNodes. An exact radical can nest one level deeper at every step, so its
// results grow with the square of the steps.
class RecurrenceResultsBound {
 public:
  explicit RecurrenceResultsBound(size_t exact_bits_cap) : exact_bits_cap_(exact_bits_cap) {}

  Result<std::monostate> add(const Value& next) {
    const size_t nodes = symbolic_nodes_of(next);
    symbolic_nodes_ += nodes;
    if (symbolic_nodes_ > kMostSymbolicNodes)
      return EvalError::message("Stream results exceed 10,000 symbolic terms");
    if (nodes > kMostPriorNodes)
      return EvalError::message("Recurrence values exceed 500 symbolic terms each");
    exact_bits_ += exact_bits_of(next);
    if (exact_bits_ > exact_bits_cap_) return stream_digits_exceeded(exact_bits_cap_);
    tally_.add(next);
    if (tally_.bytes() > kResultBytesCap) return results_too_large();
    return std::monostate{};
  }

 private:
  size_t exact_bits_cap_;
  size_t exact_bits_ = 0;
  size_t symbolic_nodes_ = 0;
  FootprintTally tally_;
};

// Evaluates `node` with "prior" standing for `prior`; whatever "prior" meant before comes back
// afterwards, so recurrences nest.
EvalResult eval_with_prior(const Expr& node, Value prior, Evaluator& ev) {
  std::optional<Value> outer = std::exchange(ev.prior, std::move(prior));
  EvalResult result = eval_expr(node, ev);
  ev.prior = std::move(outer);
  return result;
}

// The until condition, with "prior" the value just computed and `delta` the size of the change.
EvalResult eval_until_condition(const Expr& condition, const Value& next, double delta, Evaluator& ev) {
  SavedBinding saved = save_binding(ev, "delta");
  scope_set(ev, "delta", Value::number(delta));
  EvalResult held = eval_with_prior(condition, next, ev);
  restore_binding(ev, std::move(saved));
  return held;
}

double change_between(const Value& next, const Value& current) {
  std::optional<double> a = value_as_f64(next);
  std::optional<double> b = value_as_f64(current);
  return a && b ? std::fabs(*a - *b) : 0.0;
}

EvalResult eval_until(const Expr::Recurrence& node, Value current, Evaluator& ev) {
  const uint32_t limit = std::min(node.mode.max_steps, kUntilStepCap);
  const Expr& step = child_of(node.step);
  const Expr& condition = child_of(node.domain);
  std::vector<Value> results;
  RecurrenceResultsBound bound(ev.element_wise_exact_bits);
  while (results.size() < limit) {
    if (auto tick = step_budget_tick(ev); !tick.ok()) return tick.error();
    KIV_TRY(Value next, eval_with_prior(step, current, ev));
    if (auto within = bound.add(next); !within.ok()) return within.error();
    KIV_TRY(Value held, eval_until_condition(condition, next, change_between(next, current), ev));
    current = next;
    results.push_back(std::move(next));
    if (value_truthy(held)) break;
  }
  return values_to_stream(std::move(results));
}

// Plain numbers and every exact integer or rational kind: literals are exact, so "over 5" is one.
bool is_count(const Value& domain) {
  return domain.is<Value::Number>() || domain.is<Value::BigInteger>() || domain.is<Value::BigRational>() ||
         domain.is<Value::BasedInteger>() || domain.is<Value::Fraction>();
}

// How many steps an "over" domain asks for.
Result<uint64_t> over_step_count(const Value& domain) {
  if (const auto* stream = domain.get_if<Value::Stream>()) return stream_len(stream_of(*stream));
  if (!is_count(domain))
    return EvalError::message("Recurrence 'over' expects a stream or numeric count as domain");
  const double rounded = std::round(value_as_f64(domain).value_or(0.0));  // halves away from zero
  if (std::isnan(rounded) || rounded <= 0) return uint64_t{0};
  if (rounded > static_cast<double>(kOverStepCap)) {
    return EvalError::message("Recurrence domain exceeds 100,000 steps");
  }
  return static_cast<uint64_t>(rounded);
}

EvalResult run_over(const Expr& step, const Value& domain, uint64_t n, const std::string* variable,
                    Value current, Evaluator& ev) {
  const auto* stream = domain.get_if<Value::Stream>();
  std::vector<Value> results;
  results.reserve(n);
  RecurrenceResultsBound bound(ev.element_wise_exact_bits);
  for (uint64_t i = 0; i < n; ++i) {
    if (auto tick = step_budget_tick(ev); !tick.ok()) return tick.error();
    if (variable && !stream) {
      scope_set(ev, *variable, Value::number(static_cast<double>(i + 1)));
    } else if (variable) {
      if (std::optional<Value> element = stream_element(stream_of(*stream), i)) {
        scope_set(ev, *variable, std::move(*element));
      }
    }
    KIV_TRY(Value next, eval_with_prior(step, std::move(current), ev));
    if (auto within = bound.add(next); !within.ok()) return within.error();
    current = next;
    results.push_back(std::move(next));
  }
  return values_to_stream(std::move(results));
}

EvalResult eval_over(const Expr::Recurrence& node, Value current, Evaluator& ev) {
  const Expr& domain_node = child_of(node.domain);
  KIV_TRY(Value domain, eval_expr(domain_node, ev));
  KIV_TRY(uint64_t n, over_step_count(domain));
  const auto* identifier = domain_node.get_if<Expr::Identifier>();
  if (!identifier) return run_over(child_of(node.step), domain, n, nullptr, std::move(current), ev);
  // The domain variable carries the element or step number only while the loop runs.
  SavedBinding saved = save_binding(ev, identifier->name);
  EvalResult result = run_over(child_of(node.step), domain, n, &identifier->name, std::move(current), ev);
  restore_binding(ev, std::move(saved));
  return result;
}

}  // namespace

const Expr& child_of(const Box<Expr>& box) {
  if (!box) throw EnginePanic("a node is missing a child");
  return *box;
}

EvalResult eval_recurrence(const Expr::Recurrence& node, Evaluator& ev) {
  KIV_TRY(Value start, eval_expr(child_of(node.seed), ev));
  // An unfinished "then" has no step yet: the line shows its start value.
  if (child_of(node.step).is<Expr::IncompleteRecurrence>()) return start;
  if (node.mode.kind == RecurrenceMode::Kind::Until) return eval_until(node, std::move(start), ev);
  return eval_over(node, std::move(start), ev);
}

PriorOutcome eval_prior(const Expr::Prior& node, const Evaluator& ev) {
  auto fail = [](std::string message) {
    return PriorOutcome{EvalResult(EvalError::message(std::move(message))), nullptr};
  };
  if (!ev.prior) {
    if (node.fallback) return PriorOutcome{std::nullopt, node.fallback.get()};
    return fail("'prior' keyword can only be used inside a recurrence step ('then ... over/until')");
  }
  if (!node.field) return PriorOutcome{EvalResult(*ev.prior), nullptr};
  const auto* record = ev.prior->get_if<Value::Record>();
  if (!record) return fail("Cannot access field '" + *node.field + "' on non-record prior");
  if (const Value* field = record->find(*node.field)) return PriorOutcome{EvalResult(*field), nullptr};
  if (node.fallback) return PriorOutcome{std::nullopt, node.fallback.get()};
  return fail("Field '" + *node.field + "' not found in prior record");
}

}  // namespace kiv
