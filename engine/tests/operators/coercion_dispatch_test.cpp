/*
 * Checks how operands that are not plain numbers reach the binary operators. Small builders make
 * the interactive and symbolic values, and the tables then pin down which number, if any, each one
 * stands for. Interactive values and coins are replaced by numbers, symbolic ones stay expressions
 * until they reduce to a constant, and pairs that fit none of these rules end in one shared error
 * about incompatible operands.
 */
#include "kiv/engine/model/sym_expr.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

Value slider(double value) {
  return Value::Slider{"s", 0, 10, 1, value};
}
// A switched-on toggle counts as 1 and a switched-off one as 0 in the rows below.
Value toggle(bool on) {
  return Value::Toggle{"t", std::nullopt, on};
}
Value rating(uint32_t value) {
  return Value::Rating{"r", 5, value};
}
// The selection is also the only option, so the value is consistent whatever text a row passes.
Value choice(std::string selected) {
  return Value::Choice{"c", {selected}, selected};
}
// Only the total is set; the other fields of the roll keep their defaults, so the rows rest on the
// total alone.
Value dice(double total) {
  RollState roll;
  roll.total = total;
  return Value(roll);
}

Value sym_var(const char* name) {
  return SymExpr::var(name);
}
// The operands are taken by value and moved into the new node, so a caller's tree is left
// untouched unless it is moved in.
Value sym(SymKind kind, SymExpr a, SymExpr b) {
  return SymExpr::binary(kind, std::move(a), std::move(b));
}

// A choice takes part only if its whole text reads as a number: "12" + 1 is 13, but the leading
// space in " 12" is enough to refuse it. Both sides are converted when both are interactive, so a
// slider at 2 to the power of a rating of 3 is 8.
TEST(InteractiveOperands, TakePartThroughTheirNumbers) {
  expect_binary({
      {"slider + 1", slider(5), Add, big(1), num(6)},
      {"stepper * 2", Value::Stepper{"st", 0, 10, 1, 3}, Mul, num(2), num(6)},
      {"toggle on * 10", toggle(true), Mul, big(10), num(10)},
      {"toggle off + 1", toggle(false), Add, num(1), num(1)},
      {"rating 3 of 5 > 2", rating(3), Gt, big(2), boolean(true)},
      {"numeric choice + 1", choice("12"), Add, big(1), num(13)},
      {"choice that is not a number", choice("red"), Add, big(1),
       says("Incompatible operand types for binary operation")},
      {"choice with spaces is not a number", choice(" 12"), Add, big(1),
       says("Incompatible operand types for binary operation")},
      {"dice roll = 7", dice(7), Eq, big(7), boolean(true)},
      {"both sides interactive", slider(2), Pow, rating(3), num(8)},
  });
}

// Text is matched after dropping outer spaces, quotes and case, but the word must be complete, so
// "head" is not heads. Against a double the side counts as 1 or 0 within 1e-9: 0.9999999999 is
// 1e-10 away and matches, while the same value as a rational does not. A boolean never equals a
// coin in these rows, even though both can count as 1.
TEST(CoinOperands, EqualityWithSidesWordsAndNumbers) {
  expect_binary({
      {"heads = quoted word with spaces", coin(true), Eq, text("  \"Heads\" "), boolean(true)},
      {"heads = head", coin(true), Eq, text("head"), boolean(false)},
      {"tails = TAILS", coin(false), Eq, text("TAILS"), boolean(true)},
      {"heads = 1.0", coin(true), Eq, num(1), boolean(true)},
      {"heads = exact 1", coin(true), Eq, big(1), boolean(true)},
      {"heads within 1e-9", coin(true), Eq, num(0.9999999999), boolean(true)},
      {"heads is no rational", coin(true), Eq, rat(9999999999, 10000000000), boolean(false)},
      {"heads = true is false", coin(true), Eq, boolean(true), boolean(false)},
      {"heads != true", coin(true), Neq, boolean(true), boolean(true)},
      {"same sides", coin(false), Eq, coin(false), boolean(true)},
      {"different sides", coin(false), Neq, coin(true), boolean(true)},
      {"mirrored", text("tails"), Eq, coin(false), boolean(true)},
      {"mirrored exact 0", big(0), Eq, coin(false), boolean(true)},
  });
}

// Outside equality heads is simply 1 and tails 0, on either side of the operator, so 2 * heads is
// 2.
TEST(CoinOperands, ArithmeticWithOneOrZero) {
  expect_binary({
      {"heads + 1", coin(true), Add, big(1), num(2)},
      {"tails < 1", coin(false), Lt, num(1), boolean(true)},
      {"heads < 1", coin(true), Lt, num(1), boolean(false)},
      {"2 * heads", big(2), Mul, coin(true), num(2)},
  });
}

TEST(SymbolicOperands, ArithmeticIsSimplified) {
  const Evaluator ev = evaluator_with(default_settings());
  auto product =
      apply_binary_op(sym_var("x"), Mul, sym(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1)), ev);
  // Only the kind of the product is fixed, not the shape of its tree, so a different simplified
  // form of x * (x + 1) still passes.
  ASSERT_TRUE(product.ok());
  EXPECT_TRUE(product->is<Value::Symbolic>());
  // Zero divisors are refused whether exact or double. When the variable cancels, as in x - x, the
  // result is the exact integer 0 and no longer an expression.
  expect_binary({
      {"x / 0", sym_var("x"), Div, big(0), fails("Cannot divide by zero")},
      {"x / 0.0", sym_var("x"), Div, num(0), fails("Cannot divide by zero")},
      {"x - x is the integer 0", sym_var("x"), Sub, sym_var("x"), big(0)},
      {"x mod 2 is not symbolic", sym_var("x"), Mod, big(2),
       says("Incompatible operand types for binary operation")},
      {"x compared by order is not symbolic", sym_var("x"), Lt, big(2),
       says("Incompatible operand types for binary operation")},
      {"x with a text", sym_var("x"), Add, text("a"),
       says("Incompatible operand types for binary operation")},
  });
}

// An expression without variables comes back as an ordinary exact number. A double joining it is
// taken as exact too: 1/2 + 2.0 gives the rational 5/2, not the double 2.5.
TEST(SymbolicOperands, ConstantResultsBecomeNumbers) {
  auto three = Value(SymExpr::integer(3));
  auto half = Value(SymExpr::rational(mpq_class(1, 2)));
  expect_binary({
      {"3 * 2 is 6", three, Mul, big(2), big(6)},
      {"3 / 6 is 1/2", three, Div, big(6), rat(1, 2)},
      {"1/2 + 2.0 is 5/2", half, Add, num(2), rat(5, 2)},
  });
}

// Trees are compared as they stand, without being simplified first, so x + 1 and 1 + x count as
// different. A change that reorders terms before comparing would flip the second and third rows.
TEST(SymbolicOperands, EqualityIsStructural) {
  const SymExpr sum = SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1));
  const SymExpr swapped = SymExpr::binary(SymKind::Add, SymExpr::integer(1), SymExpr::var("x"));
  expect_binary({
      {"same tree", Value(sum), Eq, Value(sum), boolean(true)},
      {"same value, other tree", Value(sum), Eq, Value(swapped), boolean(false)},
      {"other tree, unequal", Value(sum), Neq, Value(swapped), boolean(true)},
      {"constant equals its number", Value(SymExpr::integer(2)), Eq, big(2), boolean(true)},
      {"variable is no number", sym_var("x"), Eq, big(2), boolean(false)},
  });
}

// A clock time in a zone takes no span, and records do not compare even when both are empty.
TEST(Fallback, KindsNoStageKnows) {
  expect_binary({
      {"text + text", text("a"), Add, text("b"), says("Incompatible operand types for binary operation")},
      {"zoned time + span", Value::ZonedTime{"UTC", 1, 2, 3, 0}, Add, qty(1, "h"),
       says("Incompatible operand types for binary operation")},
      {"record = record", Value(Value::Record{}), Eq, Value(Value::Record{}),
       says("Incompatible operand types for binary operation")},
      {"function * 2", Value::Function{"f", {"x"}}, Mul, big(2),
       says("Incompatible operand types for binary operation")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
