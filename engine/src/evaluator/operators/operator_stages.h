#pragma once

// The stages of a binary operation. Each looks at the pair of operands and either answers, declines
// (the next stage is tried), or replaces an operand and asks for the chain to start over.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct BinaryOperands {
  Value left;
  BinaryOp op;
  Value right;
};

class StageOutcome {
 public:
  static StageOutcome declined() { return StageOutcome(Step::Declined); }
  // An operand was replaced by a value of another kind: run the chain again from its first stage.
  static StageOutcome restart() { return StageOutcome(Step::Restart); }

  StageOutcome(EvalResult result);
  StageOutcome(Value value);
  StageOutcome(EvalError error);
  template <class E>
  requires std::is_constructible_v<EvalError::Data, E&&> StageOutcome(E&& error)
      : StageOutcome(EvalError(std::forward<E>(error))) {}

  bool is_declined() const { return step_ == Step::Declined; }
  bool is_restart() const { return step_ == Step::Restart; }
  EvalResult take_result() { return std::move(result_); }

 private:
  enum class Step { Declined, Restart, Answered };
  explicit StageOutcome(Step step) : step_(step), result_(Value()) {}
  Step step_;
  EvalResult result_;  // the answer; unused unless answered
};

// The chain, in its order.
StageOutcome interactive_values_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome coin_flip_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome stream_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome symbolic_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome symbolic_number_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome exact_number_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome complex_number_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome percentage_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome bitwise_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome calendar_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome based_integer_stage(BinaryOperands& ops, const Evaluator& ev);
StageOutcome remaining_pairs_stage(BinaryOperands& ops, const Evaluator& ev);

// Pairs of the last stage: quantities with plain numbers or with each other, and matrices with
// numbers or with each other.
StageOutcome quantity_pairs(BinaryOperands& ops, const Evaluator& ev);
StageOutcome matrix_pairs(BinaryOperands& ops);

// ---- Operator classes and messages ----

inline bool is_arithmetic(BinaryOp op) {
  return op <= BinaryOp::Pow;
}
inline bool is_bitwise(BinaryOp op) {
  return op >= BinaryOp::BitAnd && op <= BinaryOp::Shr;
}
inline bool is_comparison(BinaryOp op) {
  return op >= BinaryOp::Eq && op <= BinaryOp::Gte;
}
// Add, Sub, Mul and Div: the four that fractions, percentages and matrices know.
inline bool is_basic_arithmetic(BinaryOp op) {
  return op <= BinaryOp::Div;
}

// The pattern with its one "{}" replaced by the operator's name ("Add", "BitXor", …), never its sign.
std::string with_operator_name(std::string_view pattern, BinaryOp op);
EvalError operator_message(std::string_view pattern, BinaryOp op);

// The numeric stream from `from` to `to`, both rounded to whole numbers, either way round.
EvalResult number_range(double from, double to, std::optional<std::string> unit);
// The whole numbers from one exact integer to another, each exact.
EvalResult integer_range(const mpz_class& from, const mpz_class& to);

}  // namespace kiv
