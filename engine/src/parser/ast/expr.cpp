#include "parser/ast/expr.h"

#include <array>

namespace kiv {
namespace {

struct OpNames {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<OpNames, kBinaryOpCount> kBinaryOps = {{
    {"Add", "+"},      {"Sub", "-"},      {"Mul", "*"},     {"Div", "/"},      {"Mod", "%"},
    {"Pow", "^"},      {"BitAnd", "&"},   {"BitOr", "|"},   {"BitXor", "xor"}, {"BitNand", "nand"},
    {"BitNor", "nor"}, {"BitXnor", "xnor"}, {"BitRol", "rol"}, {"BitRor", "ror"}, {"BitSar", "sar"},
    {"Shl", "<<"},     {"Shr", ">>"},     {"Eq", "=="},     {"Neq", "!="},     {"Lt", "<"},
    {"Lte", "<="},     {"Gt", ">"},       {"Gte", ">="},    {"Range", ".."},
}};

}  // namespace

std::string_view binary_op_debug_name(BinaryOp op) { return kBinaryOps[static_cast<size_t>(op)].name; }
std::string_view binary_op_text(BinaryOp op) { return kBinaryOps[static_cast<size_t>(op)].text; }

}  // namespace kiv
