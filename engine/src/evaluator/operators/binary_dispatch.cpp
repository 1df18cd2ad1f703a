// A binary operation is a chain of stages tried in a fixed order. The first stage that knows the pair
// of operand kinds answers; a stage that replaces an operand by another kind starts the chain again.

#include <string>

#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/evaluator/operators/small_exact.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

using Stage = StageOutcome (*)(BinaryOperands&, const Evaluator&);

constexpr Stage kStages[] = {
    interactive_values_stage,  // sliders, steppers, toggles, ratings, numeric choices, dice → numbers
    coin_flip_stage,           // coins: equality with sides and words, otherwise 1 or 0
    stream_stage,              // element by element
    symbolic_stage,            // symbolic arithmetic and structural equality
    symbolic_number_stage,     // a constant where symbols have no rule counts as its number
    exact_number_stage,        // integers, rationals, fractions and their mixtures with doubles
    complex_number_stage,      // a complex number with a real or a complex one
    percentage_stage,          // a percentage beside a number or a quantity
    bitwise_stage,             // every remaining bitwise operator, on numeric views
    calendar_stage,            // dates and timestamps with spans; scientific on the left → number
    based_integer_stage,       // written bases kept; scientific on the right → number
    remaining_pairs_stage,     // two numbers, quantities, two percentages, matrices
};

// Each restart replaces an operand by a simpler kind, so a handful suffices; more means a stage
// keeps undoing another's work.
constexpr int kMaxRestarts = 16;

// One pass: the first stage that does not decline decides.
StageOutcome run_chain(BinaryOperands& ops, const Evaluator& ev) {
  for (Stage stage : kStages) {
    StageOutcome outcome = stage(ops, ev);
    if (!outcome.is_declined()) return outcome;
  }
  return EvalError::message("Incompatible operand types for binary operation");
}

}  // namespace

StageOutcome::StageOutcome(EvalResult result) : step_(Step::Answered), result_(std::move(result)) {}
StageOutcome::StageOutcome(Value value) : step_(Step::Answered), result_(std::move(value)) {}
// GCC 12 cannot see which alternative of the moved error is live and warns about its strings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
StageOutcome::StageOutcome(EvalError error) : step_(Step::Answered), result_(std::move(error)) {}
#pragma GCC diagnostic pop

std::string with_operator_name(std::string_view pattern, BinaryOp op) {
  std::string text(pattern);
  const auto slot = text.find("{}");
  if (slot == std::string::npos) throw EnginePanic("operator message without a slot for the operator");
  return text.replace(slot, 2, binary_op_debug_name(op));
}

EvalError operator_message(std::string_view pattern, BinaryOp op) {
  return EvalError::message(with_operator_name(pattern, op));
}

EvalResult apply_binary_op(Value&& left, BinaryOp op, Value&& right, const Evaluator& ev) {
  // The commonest pair of all, two exact numbers within machine words under + - * / mod ^,
  // answered before the chain is walked: every stage before the exact numbers' declines such a
  // pair, whatever the operator, and that stage tries exactly this first, so the answer is the
  // chain's.
  if (auto small = small_exact_arithmetic(op, left, right)) return exact_from_fraction(*small);
  BinaryOperands ops{std::move(left), op, std::move(right)};
  for (int pass = 0; pass <= kMaxRestarts; ++pass) {
    StageOutcome outcome = run_chain(ops, ev);
    if (!outcome.is_restart()) return outcome.take_result();
  }
  throw EnginePanic("binary operation kept replacing its operands");
}

}  // namespace kiv
