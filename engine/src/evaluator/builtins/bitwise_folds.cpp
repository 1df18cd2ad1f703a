// and, or, xor, nand, nor and xnor fold their arguments from the left, one step at a time, so
// nand(a, b, c) is nand(nand(a, b), c). Two big integers combine as unbounded two's-complement
// patterns; any other pair as 64-bit integers read at the width setting.

#include <array>

#include "kiv/engine/core/bits/width_bits.h"
#include "kiv/engine/evaluator/builtins/bit_arguments.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/operators/bitwise.h"

namespace kiv {
namespace {

struct Fold {
  BinaryOp op;
  const char* operand_message;
};

constexpr Fold kAnd{BinaryOp::BitAnd, "and expects integer numeric operands"};
constexpr Fold kOr{BinaryOp::BitOr, "or expects integer numeric operands"};
constexpr Fold kXor{BinaryOp::BitXor, "xor expects integer numeric operands"};
constexpr Fold kNand{BinaryOp::BitNand, "nand expects integer numeric operands"};
constexpr Fold kNor{BinaryOp::BitNor, "nor expects integer numeric operands"};
constexpr Fold kXnor{BinaryOp::BitXnor, "xnor expects integer numeric operands"};

EvalResult fold_step(const Fold& fold, const Value& acc, const Value& next, uint8_t width) {
  const auto* a = acc.get_if<Value::BigInteger>();
  const auto* b = next.get_if<Value::BigInteger>();
  if (a && b) return bigint_bitwise(fold.op, a->value(), b->value(), width);
  KIV_TRY(int64_t x, integer_operand(acc, fold.operand_message));
  KIV_TRY(int64_t y, integer_operand(next, fold.operand_message));
  return bit_pattern_value(bitwise_at_width(fold.op, x, y, width));
}

EvalResult run_fold(const Fold& fold, const BuiltinCall& call) {
  // A single argument is returned as it is, of any kind.
  KIV_TRY(Value acc, call.arg(0));
  const uint8_t width = width_setting(call);
  for (size_t i = 1; i < call.count(); ++i) {
    KIV_TRY(Value next, call.arg(i));
    KIV_TRY(acc, fold_step(fold, acc, next, width));
  }
  return acc;
}

}  // namespace

EvalResult builtin_and(const BuiltinCall& call) {
  return run_fold(kAnd, call);
}
EvalResult builtin_or(const BuiltinCall& call) {
  return run_fold(kOr, call);
}
EvalResult builtin_xor(const BuiltinCall& call) {
  return run_fold(kXor, call);
}
EvalResult builtin_nand(const BuiltinCall& call) {
  return run_fold(kNand, call);
}
EvalResult builtin_nor(const BuiltinCall& call) {
  return run_fold(kNor, call);
}
EvalResult builtin_xnor(const BuiltinCall& call) {
  return run_fold(kXnor, call);
}

}  // namespace kiv
