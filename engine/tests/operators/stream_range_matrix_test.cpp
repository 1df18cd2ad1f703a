/*
 * Runs binary operators over streams, ranges and matrices and compares the outcome with a fixed
 * value or error text. Rows hold a label, the left operand, the operator, the right operand and
 * the expected outcome, and expect_binary takes them as a table. The stream cases pin how a scalar
 * is spread over the elements, the range cases how ends are rounded and limited, and the matrix
 * cases which operators work by element and which follow matrix algebra. One range test calls
 * apply_binary_op itself, because it looks at the length of its result and not at the elements.
 */
#include <limits>

#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

// A scalar on either side meets each element and keeps its side: 10 - {1, 2, 3} is {9, 8, 7}. Two
// streams pair up by position and must have equal lengths. An element that fails makes the whole
// operation fail, so no partly filled stream comes back.
TEST(StreamOperators, ElementByElement) {
  // Units follow the stream on the left: 50 cm becomes 0.5 m, so 1 m gives 1.5 m. The slider
  // counts as its last field, 2, before the stream is walked. Equality with a coin is decided
  // earlier still and gives one boolean instead of a stream of them, while under Add the coin
  // counts as 1 for both elements.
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

// Both ends are rounded to the nearest whole number, halves away from zero, and both are included.
// So 0.5 .. 2.4 runs from 1 to 2, and -0.5 .. 1 starts at -1, which lies outside the typed ends. A
// larger left end counts down.
TEST(RangeOperator, WholeNumbersBetweenTheEnds) {
  // The size counts both ends, so 0 .. 100000 has 100001 elements and is refused. Between the two
  // extreme doubles even the difference overflows to infinity, and the answer must still be the
  // size message. With units, the right end is converted to the left one's: 500 cm is 5 m.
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

// The accepting side of the limit: 1 .. 100000 has exactly 100000 elements, one fewer than the
// refused row above.
TEST(RangeOperator, LargestRangeIsAllowed) {
  const Evaluator ev = evaluator_with(default_settings());
  auto r = apply_binary_op(big(1), Range, big(100000), ev);
  // Must stop the test on failure, since the next line reads the value inside r.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(stream_len(stream_of(r->as<Value::Stream>())), 100000u);
}

// The refusal names the operand order, so matrix with scalar, scalar with matrix and two matrices
// have separate messages. Text gets the general type message instead.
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

// Add, Sub, Mul and Div with a number work on each element, so 12 / matrix is {12/1, 12/2, 12/3,
// 12/4} and not a multiple of the inverse. Pow and the product of two matrices follow matrix
// algebra: the first element of m ^ 2 is 1*1 + 2*3 = 7. Dividing by a matrix needs its inverse,
// hence the identity for m / m.
TEST(MatrixOperators, Arithmetic) {
  const Value m = matrix(2, 2, {1, 2, 3, 4});
  // The determinant is 1*4 - 2*2 = 0. With exponent -20000 the singular message has to win over
  // the limit of 10000, which pins the order of the two checks.
  const Value singular = matrix(2, 2, {1, 2, 2, 4});
  expect_binary({
      {"matrix * 2", m, Mul, big(2), matrix(2, 2, {2, 4, 6, 8})},
      {"2 * matrix", big(2), Mul, m, matrix(2, 2, {2, 4, 6, 8})},
      {"1 - matrix", big(1), Sub, m, matrix(2, 2, {0, -1, -2, -3})},
      {"matrix - 1", m, Sub, big(1), matrix(2, 2, {0, 1, 2, 3})},
      {"matrix + 1/2", m, Add, rat(1, 2), matrix(2, 2, {1.5, 2.5, 3.5, 4.5})},
      {"matrix / 2", m, Div, big(2), matrix(2, 2, {0.5, 1, 1.5, 2})},
      {"matrix / 0", m, Div, big(0), fails("Cannot divide by zero")},
      {"12 / matrix", big(12), Div, m, matrix(2, 2, {12, 6, 4, 3})},
      {"1 / a zero element", big(1), Div, matrix(1, 2, {1, 0}), fails("Cannot divide by zero")},
      {"matrix ^ 2", m, Pow, num(2), matrix(2, 2, {7, 10, 15, 22})},
      {"matrix ^ 0", m, Pow, big(0), matrix(2, 2, {1, 0, 0, 1})},
      {"matrix ^ -1", m, Pow, big(-1), matrix(2, 2, {-2, 1, 1.5, -0.5})},
      {"matrix ^ 10001", m, Pow, big(10001),
       says("Matrix power exponent exceeds maximum supported power (10000)")},
      {"singular ^ -20000", singular, Pow, big(-20000),
       says("Matrix is singular (determinant is zero) and cannot be inverted")},
      {"non-square ^ 2", matrix(1, 2, {1, 2}), Pow, big(2),
       says("Matrix exponentiation requires a square matrix")},
      {"matrix * matrix", m, Mul, m, matrix(2, 2, {7, 10, 15, 22})},
      {"matrix + matrix", m, Add, m, matrix(2, 2, {2, 4, 6, 8})},
      {"matrix - matrix", m, Sub, m, matrix(2, 2, {0, 0, 0, 0})},
      {"matrix / matrix", m, Div, m, matrix(2, 2, {1, 0, 0, 1})},
      {"matrix / singular", m, Div, singular,
       says("Matrix is singular (determinant is zero) and cannot be inverted")},
      {"shapes differ", m, Add, matrix(1, 2, {1, 2}), says("Cannot add matrices with shapes 2x2 and 1x2")},
      {"inner dimensions differ", matrix(2, 3, {1, 2, 3, 4, 5, 6}), Mul, matrix(2, 3, {1, 2, 3, 4, 5, 6}),
       says("Cannot multiply matrices with shapes 2x3 and 2x3 (inner dimensions must match)")},
      {"overflowing element", matrix(1, 1, {1e308}), Add, matrix(1, 1, {1e308}),
       fails("Mathematical overflow occurred")},
      {"overflowing product", matrix(1, 2, {1e200, 1}), Mul, matrix(2, 1, {1e200, 1}),
       fails("Mathematical overflow occurred")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
