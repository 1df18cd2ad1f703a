/*
 * Applies unary minus, plus and bitwise not to the engine's value kinds and checks the value or
 * the error. Most cases are rows of UnaryCase that expect_unary feeds to apply_unary_op; two
 * negation tests call it directly because they look at a sign bit or at the kind of the result.
 * The settings matter for bitwise not, whose width they carry.
 */
#include <cmath>
#include <limits>

#include "kiv/engine/model/sym_expr.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

// One table row; the fields are filled by position, so their order is the order of the columns
// below.
struct UnaryCase {
  std::string what;
  UnaryOp op;
  Value operand;
  // Takes either a plain value or an expected error, which lets both sorts of row share a table.
  Expected want;
};

// The same settings go to the operator and to the comparison. A failed row does not end the loop,
// and the trace names it by its label.
void expect_unary(const std::vector<UnaryCase>& cases, const EngineConfig& settings = default_settings()) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(matches(apply_unary_op(c.op, c.operand, settings), c.want, settings));
  }
}

using enum UnaryOp;

// The kind is kept where it can carry a sign; slider, stepper, toggle and rating turn into plain
// numbers from their current value. A fraction at -2^63 must fail, because 2^63 is one more than
// int64_t can hold.
TEST(Negation, EveryNumericKind) {
  expect_unary({
      {"number", Neg, num(2.5), num(-2.5)},
      {"exact zero stays zero", Neg, big(0), big(0)},
      {"integer", Neg, big(7), big(-7)},
      {"rational", Neg, rat(1, 3), rat(-1, 3)},
      {"5 km", Neg, qty(5, "km"), qty(-5, "km")},
      {"20%", Neg, pct(20), pct(-20)},
      {"hex integer keeps its form", Neg, based(255, IntegerForm::Hex), based(-255, IntegerForm::Hex)},
      {"complex", Neg, cplx(1, -2), cplx(-1, 2)},
      {"fraction", Neg, frac(1, 2), frac(-1, 2)},
      {"fraction at -2^63", Neg, frac(std::numeric_limits<int64_t>::min(), 1),
       fails("Mathematical overflow occurred")},
      {"symbolic constant", Neg, Value(SymExpr::integer(3)), big(-3)},
      {"slider", Neg, Value::Slider{"s", 0, 10, 1, 4}, num(-4)},
      {"stepper", Neg, Value::Stepper{"s", 0, 10, 1, 4}, num(-4)},
      {"toggle on", Neg, Value::Toggle{"t", std::nullopt, true}, num(-1)},
      {"toggle off", Neg, Value::Toggle{"t", std::nullopt, false}, num(0)},
      {"rating of 4", Neg, Value::Rating{"r", 5, 4}, num(-4)},
      {"matrix", Neg, matrix(1, 2, {1, 2}), matrix(1, 2, {-1, -2})},
  });
}

// Negative and positive zero compare equal with ==, so the sign bit itself is read.
TEST(Negation, FloatingZeroBecomesNegativeZero) {
  auto r = apply_unary_op(Neg, num(0), default_settings());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::signbit(r->as<Value::Number>().value()));
}

// A variable cannot be folded to a number, unlike the constant 3 in the table above, which becomes
// the exact integer -3.
TEST(Negation, SymbolicExpressionStaysSymbolic) {
  auto r = apply_unary_op(Neg, Value(SymExpr::var("x")), default_settings());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->is<Value::Symbolic>());
}

// A stream is refused here, although binary operators work through its elements.
TEST(Negation, KindsWithoutASign) {
  const Expected refused = says("Cannot negate value");
  expect_unary({
      {"date", Neg, Value(Value::Date{0}), refused},
      {"text", Neg, text("a"), refused},
      {"boolean", Neg, boolean(true), refused},
      {"scientific", Neg, Value::Scientific{1e5}, refused},
      {"stream", Neg, numbers({1}), refused},
      {"empty", Neg, Value(), refused},
  });
}

// Plus does no type check: text and dates, which Neg refuses, pass through.
TEST(Plus, ReturnsTheOperandUnchanged) {
  expect_unary({
      {"text", Plus, text("a"), text("a")},
      {"number", Plus, num(-1), num(-1)},
      {"date", Plus, Value(Value::Date{3}), Value(Value::Date{3})},
  });
}

// For exact integers not n is -n - 1, so 5 gives -6. The width is set to 8 bits to show that it
// does not cut them.
TEST(BitwiseNot, ExactIntegersAreUnbounded) {
  mpz_class two_to_70 = mpz_class(1) << 70;
  expect_unary(
      {
          {"not 5", BitNot, big(5), big(-6)},
          {"not 4294967295", BitNot, big(4294967295), big(-4294967296)},
          {"not 2^70", BitNot, Value::integer(two_to_70), Value::integer(-two_to_70 - 1)},
          {"based integer keeps its form", BitNot, based(0, IntegerForm::Binary),
           based(-1, IntegerForm::Binary)},
      },
      width(8));
}

// These values lose their fraction first, then are inverted within the width and read as signed:
// 1.9 becomes 1 and gives -2, 50% is 0.5, becomes 0 and gives -1.
TEST(BitwiseNot, OtherValuesAreCutToTheWidth) {
  expect_unary({
      {"not 4294967295.0 at 32 bits", BitNot, num(4294967295), num(0)},
      {"not true", BitNot, boolean(true), num(-2)},
      {"not 50%", BitNot, pct(50), num(-1)},
      {"not 1.9 truncates", BitNot, num(1.9), num(-2)},
      {"not a text", BitNot, text("a"), says("Bitwise NOT expects numeric value")},
  });
  // 255 has all 8 bits set, so inverting leaves 0; at the 32 bits used above it would not.
  expect_unary(
      {{"not 255.0 at 8 bits", BitNot, num(255), num(0)}, {"not 0.0 at 8 bits", BitNot, num(0), num(-1)}},
      width(8));
  expect_unary({{"not 0.0 at 64 bits", BitNot, num(0), num(-1)}}, width(64));
}

}  // namespace
}  // namespace kiv::operator_tests
