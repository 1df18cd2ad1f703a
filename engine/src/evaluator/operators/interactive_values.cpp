// Sliders, steppers, toggles, ratings, numeric choices and dice rolls take part through their
// numbers, for every operator, the comparisons included.

#include <optional>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

using NumberOf = std::optional<double> (*)(const Value&);

std::optional<double> slider_number(const Value& v) {
  if (const auto* s = v.get_if<Value::Slider>()) return s->value;
  return std::nullopt;
}
std::optional<double> stepper_number(const Value& v) {
  if (const auto* s = v.get_if<Value::Stepper>()) return s->value;
  return std::nullopt;
}
std::optional<double> toggle_number(const Value& v) {
  if (const auto* t = v.get_if<Value::Toggle>()) return t->value ? 1.0 : 0.0;
  return std::nullopt;
}
std::optional<double> rating_number(const Value& v) {
  if (const auto* r = v.get_if<Value::Rating>()) return static_cast<double>(r->value);  // not its maximum
  return std::nullopt;
}
// A choice whose selected text is not a number stays a choice.
std::optional<double> choice_number(const Value& v) {
  if (const auto* c = v.get_if<Value::Choice>()) return parse_double(c->selected);
  return std::nullopt;
}
std::optional<double> dice_number(const Value& v) {
  if (const auto* d = v.get_if<Value::DiceRoll>()) return d->total;
  return std::nullopt;
}

// The coercions in the order they are tried; each tries the left operand, then the right.
constexpr NumberOf kInteractiveNumbers[] = {
    slider_number, stepper_number, toggle_number, rating_number, choice_number, dice_number,
};

}  // namespace

StageOutcome interactive_values_stage(BinaryOperands& ops, const Evaluator&) {
  for (NumberOf number_of : kInteractiveNumbers) {
    for (Value* operand : {&ops.left, &ops.right}) {
      if (auto x = number_of(*operand)) {
        *operand = Value::number(*x);
        return StageOutcome::restart();
      }
    }
  }
  return StageOutcome::declined();
}

}  // namespace kiv
