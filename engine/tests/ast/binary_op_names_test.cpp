/*
 * Pins the debug name, the source text and the numeric code of the binary operators, and checks
 * that a code outside the enumeration throws instead of giving a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {
namespace {

TEST(BinaryOperatorNames, EveryOperatorHasItsNameAndSourceText) {
  struct Row {
    BinaryOp op;
    std::string name;
    std::string text;
  };
  const Row rows[] = {
      {BinaryOp::Add, "Add", "+"},         {BinaryOp::Sub, "Sub", "-"},
      {BinaryOp::Mul, "Mul", "*"},         {BinaryOp::Div, "Div", "/"},
      {BinaryOp::Mod, "Mod", "%"},         {BinaryOp::Pow, "Pow", "^"},
      {BinaryOp::BitAnd, "BitAnd", "&"},   {BinaryOp::BitOr, "BitOr", "|"},
      {BinaryOp::BitXor, "BitXor", "xor"}, {BinaryOp::BitNand, "BitNand", "nand"},
      {BinaryOp::BitNor, "BitNor", "nor"}, {BinaryOp::BitXnor, "BitXnor", "xnor"},
      {BinaryOp::BitRol, "BitRol", "rol"}, {BinaryOp::BitRor, "BitRor", "ror"},
      {BinaryOp::BitSar, "BitSar", "sar"}, {BinaryOp::Shl, "Shl", "<<"},
      {BinaryOp::Shr, "Shr", ">>"},        {BinaryOp::Eq, "Eq", "=="},
      {BinaryOp::Neq, "Neq", "!="},        {BinaryOp::Lt, "Lt", "<"},
      {BinaryOp::Lte, "Lte", "<="},        {BinaryOp::Gt, "Gt", ">"},
      {BinaryOp::Gte, "Gte", ">="},        {BinaryOp::Range, "Range", ".."},
  };
  // Ties the table to the operator count: raising the count without adding a row fails to compile.
  static_assert(std::size(rows) == kBinaryOpCount);
  int code = 0;
  for (const auto& row : rows) {
    // The first row must have code 0, the next 1, up to Range with 23, so a moved row or
    // enumerator fails here.
    EXPECT_EQ(static_cast<int>(row.op), code++) << row.name;  // the fixed order of the operators
    EXPECT_EQ(binary_op_debug_name(row.op), row.name);
    EXPECT_EQ(binary_op_text(row.op), row.text) << row.name;
  }
}

TEST(BinaryOperatorNames, ACodeOutsideTheTableIsABrokenInvariant) {
  // Codes start at 0, so the count itself, 24, is the first code past the last operator.
  EXPECT_THROW(binary_op_debug_name(static_cast<BinaryOp>(kBinaryOpCount)), EnginePanic);
  EXPECT_THROW(binary_op_text(static_cast<BinaryOp>(200)), EnginePanic);
}

}  // namespace
}  // namespace kiv
