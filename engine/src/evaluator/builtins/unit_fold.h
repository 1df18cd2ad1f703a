#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/model/stream.h"

namespace kiv {

// The texts of one folding built-in.
struct FoldTexts {
  const char* not_numeric;  // "sum expects numeric arguments"
  const char* mixed;        // "Cannot sum unitless numbers and quantities together"
};

// The float of an argument with all it keeps (kept_number, or a narrower reader); none for a value
// the fold does not take.
using NumberReader = std::optional<Value::Number> (*)(const Value& value);

// The quantity rule over a list of arguments: the first argument, when it is a quantity, fixes the
// unit and every later quantity is converted into it; numbers and quantities do not mix.
class ArgumentFold {
 public:
  ArgumentFold(const BuiltinCall& call, FoldTexts texts, NumberReader reader)
      : call_(call), texts_(texts), reader_(reader) {}

  // The amount that argument `index` (already evaluated) contributes, in the fold's unit.
  Result<Value::Number> amount(const Value& value, size_t index);
  // The same, with the exact form of an amount known exactly though its float is a ball.
  Result<ExactAmount> exact_amount(const Value& value, size_t index);
  // A Number, or a Quantity in the first quantity's unit with the exact form given.
  Value result(const Value::Number& amount, ExactForm exact = nullptr) const;

 private:
  const BuiltinCall& call_;
  FoldTexts texts_;
  NumberReader reader_;
  std::optional<std::string> unit_;
};

// The running value of a fold over the elements of one stream.
struct StreamFold {
  Value::Number running{0};
  std::optional<std::string> unit;
  uint64_t folded = 0;  // elements that went into `running`

  Value result() const;
};

using FoldStep = Result<Value::Number> (*)(const Value::Number& running, const Value::Number& x);

// Folds a stream's elements in order with `step`, starting from `start`. Missing and non-numeric
// elements are skipped; there is no mixing error: the first quantity fixes the unit and restarts
// the fold at its own amount, dropping what came before it.
Result<StreamFold> fold_stream(const Stream& stream, const Value::Number& start, FoldStep step,
                               const BuiltinCall& call);

// The numeric amounts of one stream's elements, read as fold_stream reads them.
struct StreamAmounts {
  std::vector<Value::Number> amounts;
  std::optional<std::string> unit;

  Value result(const Value::Number& amount) const;
};

Result<StreamAmounts> stream_amounts(const Stream& stream, const BuiltinCall& call);

// The argument at `index`: the one already evaluated when given, else evaluated now.
EvalResult argument_at(const BuiltinCall& call, size_t index, std::optional<Value>& evaluated_first);

}  // namespace kiv
