/*
 * Checks how symbolic expressions and plain numbers turn into each other. In one direction
 * value_as_f64 must give a double for an expression made of constants and nothing once a free
 * variable such as x takes part. In the other, value_to_symbolic must turn a complex number into
 * an expression, which is judged by its printed form or by its kind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

SymExpr pi() {
  return SymExpr::var("pi");
}

TEST(SymbolicNumericView, ExpressionsOfConstantsHaveTheirValue) {
  struct Row {
    std::string what;
    SymExpr expr;
    std::optional<double> view;
  };
  const std::vector<Row> rows = {
      {"pi", pi(), 3.141592653589793},
      {"the Greek letter", SymExpr::var("π"), 3.141592653589793},
      {"2 pi", SymExpr::binary(SymKind::Mul, SymExpr::integer(2), pi()), 6.283185307179586},
      {"square root of 1/4", SymExpr::unary(SymKind::Sqrt, SymExpr::rational(mpq_class(1, 4))), 0.5},
      {"x + 1", SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1)), std::nullopt},
      {"pi times x", SymExpr::binary(SymKind::Mul, pi(), SymExpr::var("x")), std::nullopt},
  };
  // The doubles are compared exactly, with no tolerance: 2 pi has to be 6.283185307179586 and the
  // root of 1/4 has to be 0.5.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(value_as_f64(Value(row.expr)), row.view);
  }
}

TEST(SymbolicNumericView, AStreamEndingInASymbolicConstantViewsItsValue) {
  // The text comes first, so the number can only come from the last item.
  std::vector<Value> items = {Value::text("start"), Value(pi())};
  EXPECT_EQ(value_as_f64(values_to_stream(std::move(items))), 3.141592653589793);
}

TEST(ComplexLift, ComplexNumbersLiftToTheSimplifiedSum) {
  struct Row {
    Complex z;
    std::string pretty;
  };
  const std::vector<Row> rows = {
      {{2, 3}, "2 + 3i"},
      {{0.5, -1}, "1/2 - i"},
      {{0, 2}, "2i"},
  };
  for (const Row& row : rows) {
    std::optional<SymExpr> lifted = value_to_symbolic(Value(row.z));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(lifted.has_value()) << row.pretty;
    EXPECT_EQ(sym_pretty(*lifted, 0), row.pretty);
  }
}

TEST(ComplexLift, WithoutAnImaginaryPartItIsTheRealNumber) {
  std::optional<SymExpr> lifted = value_to_symbolic(Value(Complex{3, 0}));
  ASSERT_TRUE(lifted.has_value());
  // 3 + 0i must not stay a sum with a zero term; the kind is checked before the rational value is
  // read.
  ASSERT_EQ(lifted->kind(), SymKind::Rational);
  EXPECT_EQ(lifted->rational_value(), 3);
}

}  // namespace
}  // namespace kiv
