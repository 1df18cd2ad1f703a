#pragma once

#include <cstddef>
#include <cstdint>

#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {

// The arguments of the bitwise and bit-manipulation built-ins: integers taken as signed 64-bit
// two's-complement numbers, shown at a word width of 8, 16, 32 or 64 bits.

inline constexpr const char* kBitWidthMessage = "Bit width must be an integer";

// An integer operand: an exact integer that fits 64 bits as it is, any other number truncated
// toward zero and saturated (NaN as 0); `message` when the value has no number.
Result<int64_t> integer_operand(const Value& value, const char* message);

// Evaluates the width argument at `index`, reduced to its low 8 bits: 264 acts as 8, and codes
// other than 8, 16 and 32 mean 64 bits. Any integer is a width; `message` when it is none.
Result<uint8_t> width_argument(const BuiltinCall& call, size_t index, const char* message);

// The width of a call without a width argument: the bitwise width setting.
uint8_t width_setting(const BuiltinCall& call);

}  // namespace kiv
