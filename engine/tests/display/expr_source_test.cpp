/*
 * Checks the source text that format_expr writes for hand-built syntax trees, from operators and
 * literals to statements, plots and recurrences. Most tests list trees beside their expected text
 * and pass them to expect_source. One test instead feeds the text to the symbolic parser and
 * compares exact values. The recurring question is where parentheses must stay so that the text
 * still means the same tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "tree_support.h"

namespace kiv::display_test {
namespace {

// Uses EXPECT, so one failing row does not hide the rows after it.
void expect_source(const std::vector<TreeRow>& rows) {
  for (const TreeRow& row : rows) {
    EXPECT_EQ(format_expr(row.tree), row.expected) << "expected " << row.expected;
  }
}

Value rational(long num, long den) {
  // The fraction is not reduced here, so callers pass lowest terms with a positive denominator, as
  // GMP's comparisons require.
  return Value::BigRational{mpq_class(num, den)};
}

// A right operand of equal strength loses its parentheses only where regrouping keeps the value: a
// + (b + c) does, a - (b - c) does not. Powers group to the right, so it is the left operand that
// needs them: (2 ^ 3) ^ 2 is 64, while 2 ^ 3 ^ 2 is 512.
TEST(ExprSource, ParenthesesOnlyWhereBindingNeedsThem) {
  Expr a = id("a"), b = id("b"), c = id("c");
  expect_source({
      {mul(add(a, b), c), "(a + b) * c"},
      {mul(a, add(b, c)), "a * (b + c)"},
      {sub(a, sub(b, c)), "a - (b - c)"},
      {sub(sub(a, b), c), "a - b - c"},
      {sub(a, add(b, c)), "a - (b + c)"},
      {add(a, add(b, c)), "a + b + c"},
      {pow(num(2), pow(num(3), num(2))), "2 ^ 3 ^ 2"},
      {pow(pow(num(2), num(3)), num(2)), "(2 ^ 3) ^ 2"},
      {div(a, mul(b, c)), "a / (b * c)"},
      {mul(a, div(b, c)), "a * b / c"},
      {bin(BinaryOp::Mod, a, bin(BinaryOp::Mod, b, c)), "a % (b % c)"},
      {bin(BinaryOp::Shl, a, bin(BinaryOp::Shr, b, c)), "a << (b >> c)"},
  });
}

// Sharing a strength is not enough to drop parentheses, because a + (b xor c) and (a + b) xor c
// differ. A chain of one associative operator such as & may drop them. In a + b & c none are
// needed, as + binds tighter than &.
TEST(ExprSource, OperatorsOfOneStrengthThatDoNotRegroupKeepTheirParentheses) {
  Expr a = id("a"), b = id("b"), c = id("c");
  expect_source({
      {bin(BinaryOp::Eq, a, bin(BinaryOp::Lt, b, c)), "a == (b < c)"},
      {add(a, bin(BinaryOp::BitXor, b, c)), "a + (b xor c)"},
      {mul(a, bin(BinaryOp::Mod, b, c)), "a * (b % c)"},
      {mul(a, bin(BinaryOp::BitRol, b, c)), "a * (b rol c)"},
      {bin(BinaryOp::BitAnd, a, bin(BinaryOp::BitAnd, b, c)), "a & b & c"},
      {bin(BinaryOp::Range, num(1), add(a, num(1))), "1 .. (a + 1)"},
      {bin(BinaryOp::BitAnd, add(a, b), c), "a + b & c"},
  });
}

// A negation inside a negation is grouped, which avoids writing two minus signs in a row. Unary
// plus prints nothing of its own, so the operand's own strength decides: 2 * (a + b) keeps its
// parentheses although a plus node lies between.
TEST(ExprSource, PrefixOperatorsGroupCompoundOperands) {
  Expr a = id("a"), b = id("b");
  expect_source({
      {neg(add(a, b)), "-(a + b)"},
      {neg(a), "-a"},
      {plus(a), "a"},
      {bit_not(add(a, b)), "~(a + b)"},
      {bit_not(neg(a)), "~-a"},
      {neg(neg(a)), "-(-a)"},
      {neg(num(-2)), "-(-2)"},
      {pow(neg(num(2)), num(2)), "-2 ^ 2"},
      {mul(num(2), plus(add(a, b))), "2 * (a + b)"},
      {neg(plus(add(a, b))), "-(a + b)"},
  });
}

// Fractions carry their own parentheses, so x ^ (1/2) cannot be read as (x ^ 1) / 2. A denominator
// of 1 is dropped, with the parentheses. Small plain numbers may use an exponent, while a
// percentage is written out in full: 2.5e-07 but 0.0000001%.
TEST(ExprSource, NumberLiteralsStayExact) {
  expect_source({
      {num(1234567), "1234567"},
      {num(0.1), "0.1"},
      {num(1.0 / 3.0), "0.3333333333333333"},
      {num(2.5e-7), "2.5e-07"},
      {num(-2.5), "-2.5"},
      {lit(rational(1, 3)), "(1/3)"},
      {lit(rational(-7, 2)), "(-7/2)"},
      {lit(Value::integer(mpz_class("123456789012345678901234567890"))), "123456789012345678901234567890"},
      {lit(Fraction{3, 4}), "(3/4)"},
      {lit(Fraction{6, 1}), "6"},
      {pow(id("x"), lit(rational(1, 2))), "x ^ (1/2)"},
      {lit(Value::Percentage{50}), "50%"},
      {lit(Value::Percentage{12.5}), "12.5%"},
      {lit(Value::Percentage{1e-7}), "0.0000001%"},
      {lit(Value::boolean(false)), "false"},
  });
}

TEST(ExprSource, ExactLiteralsReadBackExactlyAsSymbolicText) {
  struct ExactRow {
    Expr tree;
    mpq_class value;
  };
  // The expected values are the decimals as written, not the binary fractions in the doubles: 0.1
  // must come back as 1/10, and 2.5e-7 as 1/4000000.
  std::vector<ExactRow> rows = {
      {num(2.5e-7), mpq_class(1, 4000000)},
      {num(0.1), mpq_class(1, 10)},
      {num(1e20), mpq_class(mpz_class("100000000000000000000"))},
      {lit(rational(-1, 3)), mpq_class(-1, 3)},
  };
  for (const ExactRow& row : rows) {
    std::string text = format_expr(row.tree);
    Result<SymExpr> parsed = parse_symbolic(text);
    ASSERT_TRUE(parsed.ok()) << text;
    SymExpr value = simplify_expr(*parsed);  // "(-1/3)" reads as a quotient of a negation
    // Asserted first, since rational_value is meaningful only for a Rational node.
    ASSERT_EQ(value.kind(), SymKind::Rational) << text;
    EXPECT_EQ(value.rational_value(), row.value) << text;
  }
}

// A literal of several terms is grouped as an operator expression would be. The sum 3 + 4i needs
// parentheses under * but not at the left of +. The product 3i needs them under ^ and /, since 2 ^
// 3i could be read as (2 ^ 3) times i.
TEST(ExprSource, CompoundLiteralsAreOneOperand) {
  SymExpr three_i = SymExpr::binary(SymKind::Mul, SymExpr::integer(3), SymExpr::var("i"));
  expect_source({
      {mul(num(2), lit(Complex{3, 4})), "2 * (3 + 4i)"},
      {add(lit(Complex{3, 4}), num(1)), "3 + 4i + 1"},
      {add(num(1), lit(three_i)), "1 + 3i"},
      {pow(num(2), lit(three_i)), "2 ^ (3i)"},
      {div(num(1), lit(three_i)), "1 / (3i)"},
  });
}

// Without the grouping, the + 1 after a conditional would be read as part of its otherwise value,
// giving 0 + 1 there. The same forms stand bare when they are the whole line, as 15% of (x + 1)
// does.
TEST(ExprSource, StatementFormsInsideOperatorsAreGrouped) {
  Expr x = id("x");
  Expr converted = Expr::ConvertUnit{"m", box(id("d"))};
  Expr percent_of = Expr::PercentOf{box(lit(Value::Percentage{15})), box(add(x, num(1)))};
  Expr field = Expr::Field{box(add(id("r"), id("s"))), "a"};
  Expr index = Expr::Index{box(neg(id("v"))), {}};
  index.as<Expr::Index>().indices.push_back(num(0));
  expect_source({
      {add(conditional(x, id("c"), num(0)), num(1)), "(x when c otherwise 0) + 1"},
      {mul(num(2), converted), "2 * (d in m)"},
      {percent_of, "15% of (x + 1)"},
      {neg(percent_of), "-(15% of (x + 1))"},
      {field, "(r + s).a"},
      {index, "(-v)[0]"},
  });
}

TEST(ExprSource, NamesTextsAndWords) {
  // With no unit given, the text says days.
  Expr between = Expr::Between{std::nullopt, box(id("a")), box(id("b"))};
  Expr weeks = Expr::Between{std::string("weeks"), box(id("a")), box(id("b"))};
  expect_source({
      {id("price"), "price"},
      {Expr::TextLiteral{"hello"}, "hello"},
      {Expr::Comment{"# note"}, "# note"},
      {Expr::LineRef{3}, "line3"},
      {Expr::Prev{}, "prev"},
      {Expr::Today{}, "today"},
      {Expr::Now{}, "now"},
      {Expr::Tomorrow{}, "tomorrow"},
      {Expr::Yesterday{}, "yesterday"},
      {Expr::PercentChange{box(num(50)), box(num(75))}, "50 to 75 in %"},
      {Expr::AsPercentOf{box(num(20)), box(num(80))}, "20 as % of 80"},
      {between, "days between a and b"},
      {weeks, "weeks between a and b"},
      {Expr::ConvertFormat{"hex", box(num(255))}, "255 in hex"},
      {Expr::Timestamp{box(id("t"))}, "timestamp(t)"},
      {Expr::DateOf{box(id("t"))}, "date(t)"},
      {Expr::IncompleteRecurrence{}, "_"},
      {Expr::EmptyStatement{}, ""},
  });
}

// Unlike the plain-text form, a definition and an assignment print their right-hand side here, and
// matrix rows are parted by semicolons. Fields and arguments print in the order they were added.
// The fallback value stored with a named prior is not printed.
TEST(ExprSource, CallsDefinitionsAndCollections) {
  std::vector<Expr> args;
  args.push_back(id("x"));
  args.push_back(num(2));
  Expr matrix = Expr::MatrixLiteral{{{num(1), num(2)}, {num(3), num(4)}}};
  Expr record = Expr::RecordLiteral{};
  record.as<Expr::RecordLiteral>().fields.push_back({"a", num(1)});
  record.as<Expr::RecordLiteral>().fields.push_back({"b", add(id("x"), num(1))});
  expect_source({
      {call("f", args), "f(x, 2)"},
      {call("f", {}), "f()"},
      {Expr::FunctionDef{"f", {"x", "y"}, box(add(id("x"), id("y")))}, "f(x, y) = x + y"},
      {Expr::Assign{"total", box(mul(id("a"), num(2)))}, "total = a * 2"},
      {equation(add(id("x"), num(1)), num(3)), "x + 1 = 3"},
      {matrix, "[1, 2; 3, 4]"},
      {Expr::MatrixLiteral{}, "[]"},
      {record, "{ a: 1, b: x + 1 }"},
      {Expr::RecordLiteral{}, "{  }"},
      {Expr::Field{box(id("r")), "a"}, "r.a"},
      {Expr::Prior{std::string("a"), box(num(0))}, "prior.a"},
      {Expr::Prior{}, "prior"},
  });
}

TEST(ExprSource, AggregatesDiceCoinsAndPlots) {
  Expr plot = Expr::Plot{box(call("sin", {})), {}, std::string("x"), 0.0, 6.28, nullptr};
  // Reaches through the owning box to fill in the argument, making the plotted expression sin(x).
  plot.as<Expr::Plot>().expression->as<Expr::Call>().args.push_back(id("x"));
  // With no upper end the range is left out, although a lower end of 0 is stored.
  Expr open_plot = Expr::Plot{box(id("x")), {}, std::nullopt, 0.0, std::nullopt, nullptr};
  // A surface prints only its expression; its variables and ranges do not appear.
  Expr surface = Expr::Plot3d{
      box(mul(id("x"), id("y"))), {}, std::string("x"), std::string("y"), 0.0, 1.0, 0.0, 1.0, nullptr};
  expect_source({
      {Expr::Aggregate{AggregateKind::Sum, std::nullopt}, "sum"},
      {Expr::Aggregate{AggregateKind::GrandTotal, std::nullopt}, "total"},
      {Expr::Aggregate{AggregateKind::Sum, 3}, "sum last 3"},
      {Expr::Aggregate{AggregateKind::Median, std::nullopt}, "median"},
      {Expr::Dice{box(num(2)), box(num(6)), 1, std::nullopt, true, false}, "2d6"},
      {Expr::CoinFlip{true}, "coin(heads)"},
      {Expr::CoinFlip{false}, "coin(tails)"},
      {Expr::CoinFlip{}, "flip coin"},
      {plot, "plot sin(x) from 0 to 6.28"},
      {open_plot, "plot x"},
      {surface, "plot3d x * y"},
  });
}

TEST(ExprSource, ConditionalsRecurrencesAndPiecewiseLines) {
  Expr piecewise = Expr::Piecewise{};
  // A reference into the tree, so the branches added below end up in piecewise itself. Each branch
  // lists its value first and its condition second.
  auto& node = piecewise.as<Expr::Piecewise>();
  node.branches.push_back({box(num(1)), box(bin(BinaryOp::Lt, id("x"), num(0)))});
  node.branches.push_back({box(num(2)), box(bin(BinaryOp::Lt, id("x"), num(10)))});
  node.otherwise = box(num(3));
  // The stop condition follows the step after the word until. The next tree uses the over mode,
  // where the same slot holds a count.
  Expr until = Expr::Recurrence{box(num(1)), box(mul(id("prior"), num(2))), RecurrenceMode::until(),
                                box(bin(BinaryOp::Gt, id("prior"), num(100)))};
  Expr over =
      Expr::Recurrence{box(num(0)), box(add(Expr::Prior{}, num(1))), RecurrenceMode::over(), box(num(5))};
  expect_source({
      {conditional(id("a"), bin(BinaryOp::Gt, id("x"), num(0)), id("b")), "a when x > 0 otherwise b"},
      {piecewise, "| 1 when x < 0\n| 2 when x < 10\n| 3 otherwise"},
      {Expr::PiecewiseArm{box(id("y")), box(id("c"))}, "| y when c"},
      {Expr::PiecewiseArm{box(id("y")), nullptr}, "| y otherwise"},
      {until, "1 then prior * 2 until prior > 100"},
      {over, "0 then prior + 1 over 5"},
  });
}

}  // namespace
}  // namespace kiv::display_test
