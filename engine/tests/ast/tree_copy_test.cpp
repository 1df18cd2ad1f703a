#include <gtest/gtest.h>

#include "parser/ast/expr.h"
#include "parser/ast/stream.h"
#include "parser/ast/user_function.h"

namespace kiv {
namespace {

TEST(TreeCopy, CopyOfABinaryTreeIsIndependentOfItsSource) {
  auto source = std::make_unique<Expr>(Expr::binary(BinaryOp::Add, Expr::literal(Value::number(1)),
                                                    Expr::identifier("x")));
  Expr copy = *source;
  source.reset();
  ASSERT_EQ(copy.kind(), Expr::Kind::Binary);
  const auto& binary = copy.as<Expr::Binary>();
  EXPECT_EQ(binary.op, BinaryOp::Add);
  EXPECT_EQ(binary.left->as<Expr::Literal>().value.as<Value::Number>().value, 1);
  EXPECT_EQ(binary.right->as<Expr::Identifier>().name, "x");
}

}  // namespace
}  // namespace kiv
