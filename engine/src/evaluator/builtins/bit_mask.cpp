// mask(n) sets the low n bits at the width setting; mask(start, len, [width]) sets len bits from
// bit start upward, read at the width.

#include "kiv/engine/core/bits/width_bits.h"
#include "kiv/engine/evaluator/builtins/bit_arguments.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/operators/bitwise.h"

namespace kiv {

EvalResult builtin_mask(const BuiltinCall& call) {
  KIV_TRY(Value first, call.arg(0));
  if (call.count() == 1) {
    KIV_TRY(int64_t n, integer_operand(first, "mask expects integer number of bits"));
    return bit_pattern_value(low_bits_mask(n, width_setting(call)));
  }
  KIV_TRY(int64_t start, integer_operand(first, "mask start must be an integer"));
  KIV_TRY(Value second, call.arg(1));
  KIV_TRY(int64_t length, integer_operand(second, "mask length must be an integer"));
  uint8_t width = width_setting(call);
  if (call.count() == 3) {
    KIV_TRY(width, width_argument(call, 2, kBitWidthMessage));
  }
  return bit_pattern_value(bit_range_mask(start, length, width));
}

}  // namespace kiv
