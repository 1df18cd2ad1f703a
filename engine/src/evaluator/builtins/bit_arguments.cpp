/*
 * Reads call arguments as 64-bit integers and widths as single bytes, failing with the message its
 * caller supplies.
 */
#include "kiv/engine/evaluator/builtins/bit_arguments.h"

#include "kiv/engine/core/values/numeric_views.h"

namespace kiv {

Result<int64_t> integer_operand(const Value& value, const char* message) {
  if (auto n = value_as_i64(value)) return *n;
  return EvalError::message(message);
}

Result<uint8_t> width_argument(const BuiltinCall& call, size_t index, const char* message) {
  KIV_TRY(Value value, call.arg(index));
  KIV_TRY(int64_t code, integer_operand(value, message));
  // The mask works on the two's-complement pattern, so negative codes wrap too: -248 gives 8 and
  // -1 gives 255.
  return static_cast<uint8_t>(static_cast<uint64_t>(code) & 0xFF);
}

uint8_t width_setting(const BuiltinCall& call) {
  return call.settings().bitwise_width;
}

}  // namespace kiv
