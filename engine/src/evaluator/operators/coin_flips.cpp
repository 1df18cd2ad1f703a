// A coin is 1 for heads and 0 for tails in arithmetic; compared for equality it also matches the
// words "heads" and "tails" and another coin of the same side.

#include <cmath>
#include <string_view>

#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

constexpr double kCoinTolerance = 1e-9;

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Trimmed of white space, then of double quotes, the text names the side.
bool text_names_side(std::string_view text, bool heads) {
  text = unicode_trim(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return ascii_equal_ignoring_case(text, heads ? "heads" : "tails");
}

bool coin_equals(bool heads, const Value& other) {
  const double side = heads ? 1 : 0;
  if (const auto* n = other.get_if<Value::Number>()) return std::fabs(n->value() - side) < kCoinTolerance;
  if (const auto* n = other.get_if<Value::BigInteger>()) return n->small() == (heads ? 1 : 0);
  if (const auto* t = other.get_if<Value::Text>()) return text_names_side(t->text, heads);
  if (const auto* c = other.get_if<Value::CoinFlip>()) return c->heads == heads;
  return false;
}

// The coin on one side, the other operand on the other.
StageOutcome with_coin(Value& coin_operand, const Value& other, BinaryOp op) {
  const bool heads = coin_operand.as<Value::CoinFlip>().heads;
  if (op != BinaryOp::Eq && op != BinaryOp::Neq) {
    coin_operand = Value::number(heads ? 1 : 0);
    return StageOutcome::restart();
  }
  const bool equal = coin_equals(heads, other);
  return Value::boolean(op == BinaryOp::Eq ? equal : !equal);
}

}  // namespace

StageOutcome coin_flip_stage(BinaryOperands& ops, const Evaluator&) {
  if (ops.left.is<Value::CoinFlip>()) return with_coin(ops.left, ops.right, ops.op);
  if (ops.right.is<Value::CoinFlip>()) return with_coin(ops.right, ops.left, ops.op);
  return StageOutcome::declined();
}

}  // namespace kiv
