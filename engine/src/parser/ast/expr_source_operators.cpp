/*
 * Holds the precedence and plain spelling of the infix operators in one table and looks both up by
 * the operator's number. The two public functions go through row_of, which checks the range, while
 * a compile-time check ties row order to BinaryOp.
 */
#include <array>
#include <string_view>

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "kiv/engine/parser/ast/expr_source_parts.h"

namespace kiv {
namespace {

// The op column serves the order check alone; lookups go by position and do not read it.
struct PrintedOperator {
  BinaryOp op;
  uint8_t precedence;
  std::string_view plain_text;
};

// One row per operator, in the order of BinaryOp.
constexpr std::array<PrintedOperator, kBinaryOpCount> kPrintedOperators = {{
    {BinaryOp::Add, 2, " + "},        {BinaryOp::Sub, 2, " - "},      {BinaryOp::Mul, 3, " * "},
    {BinaryOp::Div, 3, " / "},        {BinaryOp::Mod, 3, " % "},      {BinaryOp::Pow, 4, "^"},
    {BinaryOp::BitAnd, 2, " & "},     {BinaryOp::BitOr, 2, " | "},    {BinaryOp::BitXor, 2, " xor "},
    {BinaryOp::BitNand, 2, " nand "}, {BinaryOp::BitNor, 2, " nor "}, {BinaryOp::BitXnor, 2, " xnor "},
    {BinaryOp::BitRol, 3, " rol "},   {BinaryOp::BitRor, 3, " ror "}, {BinaryOp::BitSar, 3, " sar "},
    {BinaryOp::Shl, 3, " << "},       {BinaryOp::Shr, 3, " >> "},     {BinaryOp::Eq, 1, " == "},
    {BinaryOp::Neq, 1, " != "},       {BinaryOp::Lt, 1, " < "},       {BinaryOp::Lte, 1, " <= "},
    {BinaryOp::Gt, 1, " > "},         {BinaryOp::Gte, 1, " >= "},     {BinaryOp::Range, 2, " .. "},
}};

// Catches swapped rows and also a missing one: a row left out is zero-filled, so its op reads as
// Add at an index other than 0.
constexpr bool printed_operators_follow_operator_order() {
  for (size_t i = 0; i < kPrintedOperators.size(); ++i) {
    if (static_cast<size_t>(kPrintedOperators[i].op) != i) return false;
  }
  return true;
}
static_assert(printed_operators_follow_operator_order());

const PrintedOperator& row_of(BinaryOp op) {
  // An enum can carry a number outside its list through a cast. Range is 23, so 24 and above throw
  // here instead of reading past the table.
  size_t index = static_cast<size_t>(op);
  if (index >= kPrintedOperators.size()) throw EnginePanic("Unknown binary operator");
  return kPrintedOperators[index];
}

}  // namespace

// Values run from 1 to 4, which keeps every infix text between kStatementForm and kPrefixed when
// strengths are compared.
uint8_t operator_precedence(BinaryOp op) {
  return row_of(op).precedence;
}

std::string_view plain_operator_text(BinaryOp op) {
  return row_of(op).plain_text;
}

}  // namespace kiv
