/*
 * Defines the copying, moving and destruction of Expr, and maps a binary operator to its debug
 * name and its text. Both lookups go through one bounds-checked table read.
 */
#include "kiv/engine/parser/ast/expr.h"

#include <array>

#include "kiv/engine/model/engine_panic.h"

namespace kiv {

Expr::Expr(const Expr& other) = default;
Expr::Expr(Expr&& other) noexcept = default;
Expr& Expr::operator=(const Expr& other) = default;
Expr& Expr::operator=(Expr&& other) noexcept = default;
Expr::~Expr() = default;

namespace {

struct OpNames {
  std::string_view name;
  std::string_view text;
};

// Indexed by the operator's numeric code, so the rows must keep the order of BinaryOp. A row too
// few would still compile and leave two empty views at the end.
constexpr std::array<OpNames, kBinaryOpCount> kBinaryOps = {{
    {"Add", "+"},      {"Sub", "-"},        {"Mul", "*"},      {"Div", "/"},      {"Mod", "%"},
    {"Pow", "^"},      {"BitAnd", "&"},     {"BitOr", "|"},    {"BitXor", "xor"}, {"BitNand", "nand"},
    {"BitNor", "nor"}, {"BitXnor", "xnor"}, {"BitRol", "rol"}, {"BitRor", "ror"}, {"BitSar", "sar"},
    {"Shl", "<<"},     {"Shr", ">>"},       {"Eq", "=="},      {"Neq", "!="},     {"Lt", "<"},
    {"Lte", "<="},     {"Gt", ">"},         {"Gte", ">="},     {"Range", ".."},
}};

const OpNames& op_names(BinaryOp op) {
  const auto index = static_cast<size_t>(op);
  // A cast can give a BinaryOp a code that names no operator, so the index is checked before the
  // read.
  if (index >= kBinaryOps.size()) throw EnginePanic("binary operator code out of range");
  return kBinaryOps[index];
}

}  // namespace

std::string_view binary_op_debug_name(BinaryOp op) {
  return op_names(op).name;
}
std::string_view binary_op_text(BinaryOp op) {
  return op_names(op).text;
}

}  // namespace kiv
