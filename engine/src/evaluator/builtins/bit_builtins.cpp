// The bitwise built-ins that take one value, an optional amount (a shift, a rotation or a bit
// number) and an optional width: one row each, saying in which order the arguments are read, which
// message each one answers, and whether a big integer has a path of its own.

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <optional>

#include "kiv/engine/core/bits/bigint_bits.h"
#include "kiv/engine/core/bits/width_bits.h"
#include "kiv/engine/evaluator/builtins/bit_arguments.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/operators/bitwise.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// When the value is read: before the amount is evaluated, or after the amount and the width have
// been read. The order decides which message a call with several bad arguments shows.
enum class ValueRead { First, Last };

using WidthOperation = int64_t (*)(int64_t value, int64_t amount, uint8_t width);
// The path of a big integer value in a call without a width; none when it takes the 64-bit path.
using BigPath = std::optional<EvalResult> (*)(const mpz_class& value, int64_t amount);

struct BitBuiltin {
  const char* value_message;
  ValueRead value_read;
  const char* amount_message;  // null when the built-in takes no amount
  const char* width_message;
  WidthOperation operation;
  BigPath big_path;
};

constexpr const char* kShiftAmount = "Shift amount must be an integer";
constexpr const char* kRotateAmount = "Rotate amount must be an integer";
constexpr const char* kBitIndex = "Bit index must be an integer";

// Big integers grow by at most the limit in one call; the result's size is checked as every exact
// result's is, before it is made.
bool shifted_size_fits(const mpz_class& value, int64_t shift) {
  return exact_bits_fit(bit_size(value) + static_cast<size_t>(shift));
}

// Changing bit k leaves at most k + 1 bits, or one more than the value had.
bool changed_size_fits(const mpz_class& value, int64_t bit) {
  return exact_bits_fit(std::max(bit_size(value), static_cast<size_t>(bit)) + 1);
}

// A negative shift or bit number counts as 0 on the big-integer paths.
int64_t at_least_zero(int64_t n) {
  return n < 0 ? 0 : n;
}

EvalResult integer_result(Result<mpz_class> result) {
  if (!result.ok()) return std::move(result).error();
  return Value::integer(std::move(result).value());
}

template <BinaryOp op>
int64_t operator_at_width(int64_t value, int64_t amount, uint8_t width) {
  return bitwise_at_width(op, value, amount, width);
}

template <int64_t (*change)(int64_t, uint64_t, uint8_t)>
int64_t single_bit(int64_t value, int64_t bit, uint8_t width) {
  // A negative bit number is a very large one, which changes nothing.
  return change(value, static_cast<uint64_t>(bit), width);
}

template <unsigned (*count)(int64_t, uint8_t)>
int64_t bit_count(int64_t value, int64_t, uint8_t width) {
  return count(value, width);
}

template <int64_t (*rearrange)(int64_t, uint8_t)>
int64_t rearranged(int64_t value, int64_t, uint8_t width) {
  return rearrange(value, width);
}

int64_t complement(int64_t value, int64_t, uint8_t width) {
  return read_at_width(~static_cast<uint64_t>(value), width);
}

int64_t parity(int64_t value, int64_t, uint8_t width) {
  return popcount_by_width(value, width) % 2;
}

int64_t test_bit(int64_t value, int64_t bit, uint8_t width) {
  return test_bit_by_width(value, static_cast<uint64_t>(bit), width) ? 1 : 0;
}

std::optional<EvalResult> big_complement(const mpz_class& value, int64_t) {
  return Value::integer(~value);
}

// An exact integer has no width of its own: it counts the one bits of its magnitude, so that
// popcount(-255) is 8. A float and a width given in the call count at the width.
std::optional<EvalResult> big_popcount(const mpz_class& value, int64_t) {
  return Value::number(static_cast<double>(bigint_popcount(value)));
}

std::optional<EvalResult> big_shift_left(const mpz_class& value, int64_t amount) {
  const int64_t n = at_least_zero(amount);
  if (static_cast<uint64_t>(n) <= kBitSafetyLimit && !shifted_size_fits(value, n))
    return EvalError::Overflow{};
  return integer_result(bigint_shift_left(value, static_cast<uint64_t>(n)));
}

std::optional<EvalResult> big_shift_right(const mpz_class& value, int64_t amount) {
  return integer_result(bigint_shift_right(value, static_cast<uint64_t>(at_least_zero(amount))));
}

template <Result<mpz_class> (*change)(const mpz_class&, uint64_t)>
std::optional<EvalResult> big_single_bit(const mpz_class& value, int64_t bit) {
  const int64_t k = at_least_zero(bit);
  if (static_cast<uint64_t>(k) <= kBitSafetyLimit && !changed_size_fits(value, k))
    return EvalError::Overflow{};
  return integer_result(change(value, static_cast<uint64_t>(k)));
}

// No limit: a test reads a bit and makes nothing.
std::optional<EvalResult> big_test_bit(const mpz_class& value, int64_t bit) {
  const auto k = static_cast<mp_bitcnt_t>(at_least_zero(bit));
  return Value::number(mpz_tstbit(value.get_mpz_t(), k) ? 1.0 : 0.0);
}

enum class Bit : size_t {
  Not,
  Shl,
  Shr,
  Sar,
  Rol,
  Ror,
  Popcount,
  Parity,
  Clz,
  Ctz,
  Bswap,
  ReverseBits,
  SetBit,
  ClearBit,
  ToggleBit,
  TestBit,
  Count
};

// clang-format off
constexpr std::array<BitBuiltin, static_cast<size_t>(Bit::Count)> kBitBuiltins{{
    // value message                         value read        amount          width message
    {"not expects integer numeric operand",  ValueRead::Last,  nullptr,        "Bit width must be an integer (8, 16, 32, 64)",
     complement,                                   big_complement},
    {"shl expects numeric value",            ValueRead::Last,  kShiftAmount,   kBitWidthMessage,
     operator_at_width<BinaryOp::Shl>,             big_shift_left},
    {"shr expects numeric value",            ValueRead::Last,  kShiftAmount,   kBitWidthMessage,
     operator_at_width<BinaryOp::Shr>,             big_shift_right},
    {"sar expects numeric value",            ValueRead::First, kShiftAmount,   kBitWidthMessage,
     operator_at_width<BinaryOp::BitSar>,          nullptr},
    {"rol expects numeric value",            ValueRead::First, kRotateAmount,  kBitWidthMessage,
     operator_at_width<BinaryOp::BitRol>,          nullptr},
    {"ror expects numeric value",            ValueRead::First, kRotateAmount,  kBitWidthMessage,
     operator_at_width<BinaryOp::BitRor>,          nullptr},
    {"popcount expects numeric value",       ValueRead::Last,  nullptr,        kBitWidthMessage,
     bit_count<popcount_by_width>,                 big_popcount},
    {"parity expects numeric value",         ValueRead::First, nullptr,        kBitWidthMessage,
     parity,                                       nullptr},
    {"clz expects numeric value",            ValueRead::First, nullptr,        kBitWidthMessage,
     bit_count<leading_zeros_by_width>,            nullptr},
    {"ctz expects numeric value",            ValueRead::First, nullptr,        kBitWidthMessage,
     bit_count<trailing_zeros_by_width>,           nullptr},
    {"bswap expects numeric value",          ValueRead::First, nullptr,        kBitWidthMessage,
     rearranged<byte_swap_by_width>,               nullptr},
    {"reverse_bits expects numeric value",   ValueRead::First, nullptr,        kBitWidthMessage,
     rearranged<reverse_bits_by_width>,            nullptr},
    {"set_bit expects numeric value",        ValueRead::Last,  kBitIndex,      kBitWidthMessage,
     single_bit<set_bit_by_width>,                 big_single_bit<bigint_set_bit>},
    {"clear_bit expects numeric value",      ValueRead::Last,  kBitIndex,      kBitWidthMessage,
     single_bit<clear_bit_by_width>,               big_single_bit<bigint_clear_bit>},
    {"toggle_bit expects numeric value",     ValueRead::Last,  kBitIndex,      kBitWidthMessage,
     single_bit<toggle_bit_by_width>,              big_single_bit<bigint_toggle_bit>},
    {"test_bit expects numeric value",       ValueRead::Last,  kBitIndex,      kBitWidthMessage,
     test_bit,                                     big_test_bit},
}};
// clang-format on

// Evaluates the value, the amount and the width in that order, reads each as the row says, and
// computes on the big-integer path or at the width.
EvalResult run_bit_builtin(Bit which, const BuiltinCall& call) {
  const BitBuiltin& row = kBitBuiltins[static_cast<size_t>(which)];
  const size_t width_index = row.amount_message ? 2 : 1;
  const bool width_given = call.count() > width_index;

  KIV_TRY(Value value, call.arg(0));
  std::optional<int64_t> operand;
  if (row.value_read == ValueRead::First) {
    KIV_TRY(operand, integer_operand(value, row.value_message));
  }
  int64_t amount = 0;
  if (row.amount_message) {
    KIV_TRY(Value amount_value, call.arg(1));
    KIV_TRY(amount, integer_operand(amount_value, row.amount_message));
  }
  uint8_t width = width_setting(call);
  if (width_given) {
    KIV_TRY(width, width_argument(call, width_index, row.width_message));
  } else if (const auto* big = value.get_if<Value::BigInteger>(); big && row.big_path) {
    if (auto result = row.big_path(big->value(), amount)) return std::move(*result);
  }
  if (!operand) {
    KIV_TRY(operand, integer_operand(value, row.value_message));
  }
  return bit_pattern_value(row.operation(*operand, amount, width));
}

}  // namespace

EvalResult builtin_not(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Not, call);
}
EvalResult builtin_shl(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Shl, call);
}
EvalResult builtin_shr(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Shr, call);
}
EvalResult builtin_sar(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Sar, call);
}
EvalResult builtin_rol(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Rol, call);
}
EvalResult builtin_ror(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Ror, call);
}
EvalResult builtin_popcount(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Popcount, call);
}
EvalResult builtin_parity(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Parity, call);
}
EvalResult builtin_clz(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Clz, call);
}
EvalResult builtin_ctz(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Ctz, call);
}
EvalResult builtin_bswap(const BuiltinCall& call) {
  return run_bit_builtin(Bit::Bswap, call);
}
EvalResult builtin_reverse_bits(const BuiltinCall& call) {
  return run_bit_builtin(Bit::ReverseBits, call);
}
EvalResult builtin_set_bit(const BuiltinCall& call) {
  return run_bit_builtin(Bit::SetBit, call);
}
EvalResult builtin_clear_bit(const BuiltinCall& call) {
  return run_bit_builtin(Bit::ClearBit, call);
}
EvalResult builtin_toggle_bit(const BuiltinCall& call) {
  return run_bit_builtin(Bit::ToggleBit, call);
}
EvalResult builtin_test_bit(const BuiltinCall& call) {
  return run_bit_builtin(Bit::TestBit, call);
}

}  // namespace kiv
