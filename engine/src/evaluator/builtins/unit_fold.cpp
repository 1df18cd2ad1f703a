/*
 * Folds numeric built-ins over either an argument list or one stream, keeping amounts in a single
 * unit. For arguments, the fold remembers the first quantity's unit between calls, so they must be
 * passed in order from index 0 and the result built last. For streams, one pass converts as it
 * goes and either steps a running value or collects the amounts. A failed conversion or step ends
 * the pass with its error.
 */
#include "kiv/engine/evaluator/builtins/unit_fold.h"

#include <utility>

#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"

namespace kiv {
namespace {

// A quantity's amount in `unit`; the same unit text needs no conversion.
Result<Value::Number> amount_in(const Value::Quantity& quantity, const std::string& unit,
                                const BuiltinCall& call) {
  if (quantity.unit == unit) return quantity.number();
  return scope_resolve_number(call.ev, quantity.number(), quantity.unit, unit);
}

// The exact form survives only on a quantity; without a unit it is dropped and a plain number is
// returned.
Value value_with_unit(const Value::Number& amount, const std::optional<std::string>& unit,
                      ExactForm exact = nullptr) {
  if (unit) return Value::Quantity::of(*unit, amount, std::move(exact));
  return Value(amount);
}

}  // namespace

// Goes through exact_amount, so this call can also fix the fold's unit.
Result<Value::Number> ArgumentFold::amount(const Value& value, size_t index) {
  KIV_TRY(const ExactAmount amount, exact_amount(value, index));
  return amount.number;
}

Result<ExactAmount> ArgumentFold::exact_amount(const Value& value, size_t index) {
  if (const auto* quantity = value.get_if<Value::Quantity>()) {
    if (unit_) {
      if (quantity->unit == *unit_) return amount_of_quantity(*quantity);
      return exact_amount_in_unit(call_.ev, *quantity, *unit_);
    }
    // A plain number leaves the unit unset, so a later quantity arriving here means no quantity
    // came first.
    if (index > 0) return EvalError::message(texts_.mixed);
    unit_ = quantity->unit;
    return amount_of_quantity(*quantity);
  }
  const auto number = reader_(value);
  // Tested before the unit, so a non-numeric value gets this text even after a quantity.
  if (!number) return EvalError::message(texts_.not_numeric);
  if (unit_) return EvalError::message(texts_.mixed);
  return ExactAmount{*number};
}

Value ArgumentFold::result(const Value::Number& amount, ExactForm exact) const {
  return value_with_unit(amount, unit_, std::move(exact));
}

Value StreamFold::result() const {
  return value_with_unit(running, unit);
}

Result<StreamFold> fold_stream(const Stream& stream, const Value::Number& start, FoldStep step,
                               const BuiltinCall& call) {
  StreamFold fold{start, std::nullopt, 0};
  const uint64_t length = stream_len(stream);
  for (uint64_t i = 0; i < length; ++i) {
    std::optional<Value> element = stream_element(stream, i);
    if (!element) continue;
    Value::Number x;
    if (const auto* quantity = element->get_if<Value::Quantity>()) {
      if (!fold.unit) {
        // The quantity replaces the running value without a step, so `start` is dropped too.
        // Adding 2, 3 m, 100 cm gives 2, then 3 m, then 4 m with `folded` at 2.
        fold = StreamFold{quantity->number(), quantity->unit, 1};
        continue;
      }
      KIV_TRY(x, amount_in(*quantity, *fold.unit, call));
    } else if (auto view = fold_number(*element)) {
      // Once a unit is fixed, a plain number counts as an amount in it: 3 m then 5 adds to 8 m.
      x = *view;
    } else {
      continue;
    }
    KIV_TRY(fold.running, step(fold.running, x));
    ++fold.folded;
  }
  return fold;
}

Value StreamAmounts::result(const Value::Number& amount) const {
  return value_with_unit(amount, unit);
}

Result<StreamAmounts> stream_amounts(const Stream& stream, const BuiltinCall& call) {
  StreamAmounts gathered;
  const uint64_t length = stream_len(stream);
  for (uint64_t i = 0; i < length; ++i) {
    std::optional<Value> element = stream_element(stream, i);
    if (!element) continue;
    if (const auto* quantity = element->get_if<Value::Quantity>()) {
      if (!gathered.unit) {
        // Drops earlier plain numbers as fold_stream does: 2, 3 m, 5 leaves 3 and 5, in m.
        gathered.amounts.clear();
        gathered.unit = quantity->unit;
        gathered.amounts.push_back(quantity->number());
        continue;
      }
      KIV_TRY(Value::Number x, amount_in(*quantity, *gathered.unit, call));
      gathered.amounts.push_back(x);
    } else if (auto view = fold_number(*element)) {
      gathered.amounts.push_back(*view);
    }
  }
  return gathered;
}

EvalResult argument_at(const BuiltinCall& call, size_t index, std::optional<Value>& evaluated_first) {
  if (index == 0 && evaluated_first) {
    Value first = std::move(*evaluated_first);
    // Emptying the slot means the moved value is handed out once; asking for index 0 again goes to
    // call.arg.
    evaluated_first.reset();
    return first;
  }
  return call.arg(index);
}

}  // namespace kiv
