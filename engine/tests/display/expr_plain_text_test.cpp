/*
 * Checks the short plain-text form of syntax trees, the search for a function's own name in its
 * body, and the mapping from aggregate keywords to kinds. The trees are built by hand with the
 * helpers of tree_support.h, so no tokenizer or parser takes part. The plain form differs from
 * that of format_expr: it writes powers without spaces and gives some kinds of node one fixed
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/lexer/keyword_code.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "tree_support.h"

namespace kiv::display_test {
namespace {

// A definition shows only its head and an assignment only its name, leaving out the right-hand
// side. A unary plus is kept.
TEST(PlainText, NamesWithTheParenthesesBindingNeeds) {
  Expr matrix = Expr::MatrixLiteral{{{num(1), num(2)}, {num(3), num(4)}}};
  Expr index = Expr::Index{box(id("v")), {}};
  index.as<Expr::Index>().indices.push_back(num(1));
  std::vector<TreeRow> rows = {
      {add(pow(id("x"), num(2)), num(1)), "x^2 + 1"},
      {mul(add(id("a"), id("b")), id("c")), "(a + b) * c"},
      {add(id("a"), mul(id("b"), id("c"))), "a + b * c"},
      {neg(add(id("x"), num(1))), "-(x + 1)"},
      {bin(BinaryOp::BitXor, id("a"), id("b")), "a xor b"},
      {bin(BinaryOp::Range, num(1), num(5)), "1 .. 5"},
      {neg(id("x")), "-x"},
      {plus(id("x")), "+x"},
      {bit_not(id("x")), "~x"},
      {call("sin", {mul(num(2), id("t"))}), "sin(2 * t)"},
      {Expr::FunctionDef{"heart", {"t"}, box(id("t"))}, "heart(t)"},
      {Expr::Assign{"y", box(num(3))}, "y"},
      {matrix, "[[1, 2], [3, 4]]"},
      {index, "v[1]"},
      {equation(id("y"), mul(num(2), id("x"))), "y = 2 * x"},
  };
  for (const TreeRow& row : rows) EXPECT_EQ(expr_to_plain_text(row.tree), row.expected);
}

// The rows show that closeness counts from the whole part outwards: 3.0000000001 loses its
// fraction, while 2.9999999999 keeps it. A whole value beyond 64 bits shows the largest signed
// 64-bit integer, as 1e300 does.
TEST(PlainText, NumbersNearAnIntegerDropTheirFraction) {
  std::vector<TreeRow> rows = {
      {num(3.0000000001), "3"},
      {num(2.9999999999), "2.9999999999"},
      {num(-4.00000000001), "-4"},
      {num(1e300), "9223372036854775807"},
      {num(2.5e-7), "0.00000025"},
      {lit(Value::Percentage{12.5}), "12.5%"},
      {lit(Value::BigRational{mpq_class(1, 3)}), "(1/3)"},
  };
  for (const TreeRow& row : rows) EXPECT_EQ(expr_to_plain_text(row.tree), row.expected);
}

// The text is the same whatever the node holds, so it cannot be used to tell these trees apart.
TEST(PlainText, OtherKindsHaveAFixedName) {
  std::vector<Expr> trees = {
      conditional(id("a"), id("c"), id("b")),
      Expr::Prev{},
      Expr::ConvertUnit{"m", box(id("d"))},
      Expr::TextLiteral{"hello"},
  };
  for (const Expr& tree : trees) EXPECT_EQ(expr_to_plain_text(tree), "f(x, y)");
}

TEST(DirectCalls, FindsACallOfTheNameWithoutRegardToAsciiCase) {
  Expr recursive_body = add(num(1), call("f", {sub(id("x"), num(1))}));
  // This is "1 when x < 1 otherwise x * f(x)". The search does not enter a conditional, so
  // recursion behind a guard is not reported.
  Expr guarded_body =
      conditional(num(1), bin(BinaryOp::Lt, id("x"), num(1)), mul(id("x"), call("f", {id("x")})));
  // A call answers for its own name only and its arguments are not searched: g is found here and f
  // is not.
  Expr nested_in_argument = call("g", {call("f", {id("x")})});
  Expr in_matrix = Expr::MatrixLiteral{{{num(1)}, {neg(call("F", {}))}}};
  Expr in_index = Expr::Index{box(id("v")), {}};
  in_index.as<Expr::Index>().indices.push_back(call("f", {}));
  Expr in_change = Expr::PercentChange{box(num(1)), box(call("f", {}))};

  EXPECT_TRUE(expr_calls_function(recursive_body, "f"));
  EXPECT_TRUE(expr_calls_function(recursive_body, "F"));
  // The whole name has to match, not just its beginning.
  EXPECT_FALSE(expr_calls_function(recursive_body, "ff"));
  EXPECT_FALSE(expr_calls_function(guarded_body, "f"));
  EXPECT_FALSE(expr_calls_function(nested_in_argument, "f"));
  EXPECT_TRUE(expr_calls_function(nested_in_argument, "G"));
  EXPECT_TRUE(expr_calls_function(in_matrix, "f"));
  EXPECT_TRUE(expr_calls_function(in_index, "f"));
  EXPECT_TRUE(expr_calls_function(in_change, "f"));
  // A definition's body is not searched either, even when the definition has the name looked for.
  EXPECT_FALSE(expr_calls_function(Expr::FunctionDef{"f", {}, box(call("f", {}))}, "f"));
}

TEST(AggregateKeywords, MapToTheirKinds) {
  struct KeywordRow {
    KeywordCode keyword;
    uint8_t kind;
  };
  // Two keywords may share one kind, as Total and Sum do. Keywords that are no aggregate give
  // kNoAggregateKind.
  std::vector<KeywordRow> rows = {
      {KeywordCode::Total, static_cast<uint8_t>(AggregateKind::Sum)},
      {KeywordCode::Sum, static_cast<uint8_t>(AggregateKind::Sum)},
      {KeywordCode::GrandTotal, static_cast<uint8_t>(AggregateKind::GrandTotal)},
      {KeywordCode::Count, static_cast<uint8_t>(AggregateKind::Count)},
      {KeywordCode::Prev, kNoAggregateKind},
      {KeywordCode::None, kNoAggregateKind},
  };
  for (const KeywordRow& row : rows) {
    EXPECT_EQ(aggregate_kind_from_keyword(static_cast<uint8_t>(row.keyword)), row.kind)
        << "keyword " << keyword_code_name(row.keyword);
  }
}

}  // namespace
}  // namespace kiv::display_test
