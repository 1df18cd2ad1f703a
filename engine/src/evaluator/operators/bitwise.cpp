/*
 * Applies the bitwise operators along two paths: exact integers of unbounded size go through
 * bigint_bitwise, doubles through float_bitwise. The exact path leaves its logical results and
 * plain shifts uncut and can refuse a shift count, while the double path first turns both operands
 * into 64-bit integers. Rotations and the arithmetic shift of both paths meet in bitwise_at_width,
 * and bit_pattern_value turns its 64-bit result into a value. A pair that reaches bitwise_stage
 * takes the double path.
 */
#include "kiv/engine/evaluator/operators/bitwise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "kiv/engine/core/bits/bigint_bits.h"
#include "kiv/engine/core/bits/width_bits.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// shift_count reads through get_ui, which returns an unsigned long; with a 32-bit long, counts
// from 2^32 up would be refused.
static_assert(sizeof(unsigned long) == 8, "shift counts are read as 64-bit unsigned longs");

constexpr double kTwoTo63 = 9223372036854775808.0;

EvalError shift_too_large() {
  return EvalError::message("Bit shift amount too large");
}

// A shift count of an exact shift: none when negative or beyond the unsigned 64-bit range.
std::optional<uint64_t> shift_count(const mpz_class& b) {
  if (sgn(b) < 0 || !b.fits_ulong_p()) return std::nullopt;
  return b.get_ui();
}

// The cast to the narrow type drops the higher bits, so that std::rotl wraps at the width: 0x81
// turned left by 1 at 8 bits gives 0x03.
uint64_t rotate_at_width(uint64_t pattern, int64_t count, unsigned bits) {
  // The mask equals a modulo because the widths are powers of two, and it serves negative counts
  // too: -1 at 8 bits becomes 7, which is one step to the right.
  const int turn = static_cast<int>(static_cast<uint64_t>(count) & (bits - 1));
  switch (bits) {
    case 8: return std::rotl(static_cast<uint8_t>(pattern), turn);
    case 16: return std::rotl(static_cast<uint16_t>(pattern), turn);
    case 32: return std::rotl(static_cast<uint32_t>(pattern), turn);
    default: return std::rotl(pattern, turn);
  }
}

// Rotations count modulo the width, so a negative count turns the other way.
int64_t rotate_left(int64_t a, int64_t count, uint8_t width) {
  return read_at_width(rotate_at_width(static_cast<uint64_t>(a), count, bit_width_of(width)), width);
}

int64_t rotate_right(int64_t a, int64_t count, uint8_t width) {
  // Negated as unsigned, since negating the smallest int64_t would overflow.
  const int64_t reverse = static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(count));
  return rotate_left(a, reverse, width);
}

EvalResult exact_shift_left(const mpz_class& a, const mpz_class& b) {
  const auto count = shift_count(b);
  if (!count) return shift_too_large();
  // The safety limit speaks first; the size of the result after it.
  if (*count <= kBitSafetyLimit && !exact_bits_fit(bit_size(a) + *count)) return EvalError::Overflow{};
  // A count above kBitSafetyLimit gets here without the size check, so an error for it comes from
  // bigint_shift_left.
  KIV_TRY(mpz_class shifted, bigint_shift_left(a, *count));
  return Value::integer(std::move(shifted));
}

// Floor division by a power of two; no limit, as the result only shrinks.
EvalResult exact_shift_right(const mpz_class& a, const mpz_class& b) {
  const auto count = shift_count(b);
  if (!count) return shift_too_large();
  mpz_class shifted;
  // Rounds toward minus infinity: -5 shifted by 1 gives -3, not -2, and a huge count ends at 0 or
  // -1.
  mpz_fdiv_q_2exp(shifted.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(*count));
  return Value::integer(std::move(shifted));
}

// Both operands must fit a signed 64-bit integer; the left is checked first, so its message wins
// when neither fits.
EvalResult exact_rotate_or_sar(BinaryOp op, const mpz_class& a, const mpz_class& b, uint8_t width) {
  const auto x = bigint_to_i64(a);
  if (!x) return EvalError::message("Operand too large for rotate/sar operation");
  const auto y = bigint_to_i64(b);
  if (!y) return EvalError::message("Shift amount too large for rotate/sar operation");
  return bit_pattern_value(bitwise_at_width(op, *x, *y, width));
}

}  // namespace

int64_t saturating_i64(double x) {
  if (std::isnan(x)) return 0;
  // The largest int64_t has no exact double, so the upper test is against 2^63 itself; -2^63 is a
  // valid result and passes the strict lower test. Casting a double outside this range is
  // undefined, so both tests must precede the cast.
  if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);  // truncates toward zero
}

int64_t bitwise_at_width(BinaryOp op, int64_t a, int64_t b, uint8_t width) {
  const uint64_t x = static_cast<uint64_t>(a);
  const uint64_t y = static_cast<uint64_t>(b);
  switch (op) {
    case BinaryOp::BitAnd: return read_at_width(x & y, width);
    case BinaryOp::BitOr: return read_at_width(x | y, width);
    case BinaryOp::BitXor: return read_at_width(x ^ y, width);
    case BinaryOp::BitNand: return read_at_width(~(x & y), width);
    case BinaryOp::BitNor: return read_at_width(~(x | y), width);
    case BinaryOp::BitXnor: return read_at_width(~(x ^ y), width);
    case BinaryOp::BitRol: return rotate_left(a, b, width);
    case BinaryOp::BitRor: return rotate_right(a, b, width);
    case BinaryOp::BitSar: return sar_by_width(a, b, width);
    case BinaryOp::Shr: return shr_by_width(a, b, width);
    // Shifting by 64 or more is undefined, hence the clamp: a count of -3 shifts by 0 and 100 by
    // 63.
    case BinaryOp::Shl: return read_at_width(x << std::clamp<int64_t>(b, 0, 63), width);
    default: throw EnginePanic("bitwise operation asked for a non-bitwise operator");
  }
}

// The width matters only to rotations and the arithmetic shift. A negative count for Shl or Shr is
// an error here, where bitwise_at_width clamps it for Shl.
EvalResult bigint_bitwise(BinaryOp op, const mpz_class& a, const mpz_class& b, uint8_t width) {
  switch (op) {
    case BinaryOp::BitAnd: return Value::integer(a & b);
    case BinaryOp::BitOr: return Value::integer(a | b);
    case BinaryOp::BitXor: return Value::integer(a ^ b);
    case BinaryOp::BitNand: return Value::integer(bigint_nand(a, b));
    case BinaryOp::BitNor: return Value::integer(bigint_nor(a, b));
    case BinaryOp::BitXnor: return Value::integer(bigint_xnor(a, b));
    case BinaryOp::Shl: return exact_shift_left(a, b);
    case BinaryOp::Shr: return exact_shift_right(a, b);
    case BinaryOp::BitRol:
    case BinaryOp::BitRor:
    case BinaryOp::BitSar: return exact_rotate_or_sar(op, a, b, width);
    default: throw EnginePanic("bitwise operation asked for a non-bitwise operator");
  }
}

// Fractions are dropped before the operator applies: 6.9 and 3 under BitAnd become 6 & 3, which is
// 2.
EvalResult float_bitwise(BinaryOp op, double x, double y, uint8_t width) {
  return bit_pattern_value(bitwise_at_width(op, saturating_i64(x), saturating_i64(y), width));
}

Value bit_pattern_value(int64_t n) {
  // Up to 2^53 each integer has an exact double; 2^53 + 1 is the first without one and becomes an
  // exact integer.
  constexpr int64_t kExactDoubleLimit = int64_t{1} << 53;
  if (n >= -kExactDoubleLimit && n <= kExactDoubleLimit) return Value::number(static_cast<double>(n));
  return Value::integer(n);
}

// Every pair that still carries a bitwise operator here works on the numeric views.
StageOutcome bitwise_stage(BinaryOperands& ops, const Evaluator& ev) {
  if (!is_bitwise(ops.op)) return StageOutcome::declined();
  // From here on the stage answers in every case, with an error where a numeric view is missing,
  // so no bitwise operator reaches the later stages.
  const auto x = value_as_f64(ops.left);
  if (!x) return EvalError::message("Bitwise operation requires numeric left operand");
  const auto y = value_as_f64(ops.right);
  if (!y) return EvalError::message("Bitwise operation requires numeric right operand");
  return float_bitwise(ops.op, *x, *y, ev.settings.bitwise_width);
}

}  // namespace kiv
