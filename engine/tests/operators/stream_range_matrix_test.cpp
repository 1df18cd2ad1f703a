#include <limits>

#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

TEST(StreamOperators, ElementByElement) {
  expect_binary({
      {"stream + scalar", numbers({1, 2, 3}), Add, big(10), numbers({11, 12, 13})},
      {"scalar - stream", big(10), Sub, numbers({1, 2, 3}), numbers({9, 8, 7})},
      {"stream + stream", numbers({1, 2}), Add, numbers({10, 20}), numbers({11, 22})},
      {"lengths differ", numbers({1, 2}), Add, numbers({1, 2, 3}),
       says("Stream length mismatch: cannot evaluate 'Add' between stream of length 2 and stream of length "
            "3")},
      {"comparison gives booleans", numbers({1, 2, 3}), Gt, big(1),
       values_stream({boolean(false), boolean(true), boolean(true)})},
      {"first failing element decides", numbers({1, 0, 2}), Div, num(0), fails("Cannot divide by zero")},
      {"quantities convert per element", numbers({1, 2}, "m"), Add, qty(50, "cm"), numbers({1.5, 2.5}, "m")},
      {"records fail at their first element", values_stream({Value(Value::Record{}), Value(Value::Record{})}),
       Add, big(1), says("Incompatible operand types for binary operation")},
      {"empty stream", numbers({}), Mul, big(2), numbers({})},
      {"slider coerced before the stream", Value::Slider{"s", 0, 10, 1, 2}, Mul, numbers({1, 2}),
       numbers({2, 4})},
      {"coin equality comes before streams", numbers({1}), Eq, coin(true), boolean(false)},
      {"coin joins every element", numbers({1, 2}), Add, coin(true), numbers({2, 3})},
  });
}

TEST(RangeOperator, WholeNumbersBetweenTheEnds) {
  expect_binary({
      {"1 .. 5", big(1), Range, big(5), numbers({1, 2, 3, 4, 5})},
      {"5 .. 1", big(5), Range, big(1), numbers({5, 4, 3, 2, 1})},
      {"3 .. 3", big(3), Range, big(3), numbers({3})},
      {"0.5 .. 2.4", num(0.5), Range, num(2.4), numbers({1, 2})},
      {"-0.5 .. 1", num(-0.5), Range, num(1), numbers({-1, 0, 1})},
      {"rational ends", rat(1, 2), Range, rat(5, 2), numbers({1, 2, 3})},
      {"0 .. 100000 is one too many", big(0), Range, big(100000),
       says("Range domain exceeds maximum size (100,000)")},
      {"huge ends of opposite sign", num(-1e300), Range, num(1e300),
       says("Range domain exceeds maximum size (100,000)")},
      {"extreme 64-bit ends", num(-std::numeric_limits<double>::max()), Range,
       num(std::numeric_limits<double>::max()), says("Range domain exceeds maximum size (100,000)")},
      {"2 m .. 500 cm", qty(2, "m"), Range, qty(500, "cm"), numbers({2, 3, 4, 5}, "m")},
  });
}

TEST(RangeOperator, LargestRangeIsAllowed) {
  const Evaluator ev = evaluator_with(default_settings());
  auto r = apply_binary_op(big(1), Range, big(100000), ev);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(stream_len(stream_of(r->as<Value::Stream>())), 100000u);
}

TEST(MatrixOperators, OperatorRules) {
  const Value m = matrix(2, 2, {1, 2, 3, 4});
  expect_binary({
      {"matrix ^ 0.5", m, Pow, num(0.5), says("Matrix exponentiation expects an integer exponent")},
      {"matrix mod number", m, Mod, num(2), says("Unsupported operation on matrix and scalar: Mod")},
      {"matrix = number", m, Eq, big(2), says("Unsupported operation on matrix and scalar: Eq")},
      {"number ^ matrix", big(2), Pow, m, says("Unsupported operation on scalar and matrix: Pow")},
      {"matrix = matrix", m, Eq, m, says("Unsupported operation on two matrices: Eq")},
      {"matrix with text", m, Add, text("a"), says("Incompatible operand types for binary operation")},
  });
}

// Matrix arithmetic itself is not part of the engine yet.
TEST(MatrixOperators, ArithmeticAwaitsTheMatrixLibrary) {
  const Value m = matrix(2, 2, {1, 2, 3, 4});
  expect_binary({
      {"matrix * 2", m, Mul, big(2), says("Not available yet: matrices")},
      {"1 - matrix", big(1), Sub, m, says("Not available yet: matrices")},
      {"matrix ^ 2", m, Pow, num(2), says("Not available yet: matrices")},
      {"matrix * matrix", m, Mul, m, says("Not available yet: matrices")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
