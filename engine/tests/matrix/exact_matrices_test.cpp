/*
 * Pins down where matrix arithmetic is exact and where it is done in floats, by evaluating input
 * lines and comparing the shown text. The first table uses integers and fractions whose last
 * digits a double would lose; the second covers float entries, averages and refusals. Multiplying
 * by exp(...) is how an input forces an entry to be a float.
 */
#include <gtest/gtest.h>

#include "matrix_support.h"

namespace kiv::matrix_tests {
namespace {

// Matrices of exact numbers compute exactly: no digit of an integer past 2^53 is lost, and
// fractions stay fractions.
TEST(ExactMatrices, KeepEveryDigitOfExactElements) {
  // The sizes are chosen so that rounding shows. The 2x2 determinant is (10^16 - 1) - 10^16 = -1,
  // but in doubles the first product rounds to 10^16 and the answer would be 0. Each entry of
  // ones(3,3) ^ 40 is 3^39, well past 2^53.
  const LineCase cases[] = {
      {"trace([2^60, 0; 0, 1])", "1,152,921,504,606,846,977"},
      {"det([100000001, 100000000; 100000000, 99999999])", "-1"},
      {"[2^53, 1] * [1; 1]", "[9,007,199,254,740,993]"},
      {"ones(3,3) ^ 40",
       "[4,052,555,153,018,976,267, 4,052,555,153,018,976,267, 4,052,555,153,018,976,267; "
       "4,052,555,153,018,976,267, 4,052,555,153,018,976,267, 4,052,555,153,018,976,267; "
       "4,052,555,153,018,976,267, 4,052,555,153,018,976,267, 4,052,555,153,018,976,267]"},
      {"det(identity(3) * 10^20 + ones(3))",
       "1,000,000,000,000,000,000,030,000,000,000,000,000,000,000,000,000,000,000,000,000"},
      {"[1, 2; 3, 4] / 2", "[1/2, 1; 3/2, 2]"},
      {"[1/2, 1; 2, 3] * 2", "[1, 2; 4, 6]"},
      {"transpose([1/3, 2])", "[1/3; 2]"},
      {"ones(2) + [1, 2; 3, 4] - identity(2)", "[1, 3; 4, 4]"},
      {"sum([1/2, 1/3])", "5/6"},
      {"max([10^20 + 1, 10^20])", "100,000,000,000,000,000,001"},
      {"x = [2^60, 1]\nx * [1; 1]", "[1,152,921,504,606,846,977]"},
      {"[1, 2; 3, 4] ^ 0", "[1, 0; 0, 1]"},
      {"x = [2^60 + 1, 1/3]\nx[1] - 2^60", "1"},
      {"x = [2^60 + 1; 1/3]\nx[2, 1]", "1/3"},
      {"last([1, 10^20 + 1])", "100,000,000,000,000,000,001"},
      {"[1, 2; 3, 4] ^ -1", "[-2, 1; 3/2, -1/2]"},
      {"inv([1, 2; 3, 4])", "[-2, 1; 3/2, -1/2]"},
  };
  expect_lines(cases);
}

// What must not change: floats stay floats, and the float operations answer what the exact ones
// leave to them.
TEST(ExactMatrices, FloatsAndOtherOperationsStayAsTheyWere) {
  // One float entry is enough to turn a result into decimals: the first product shows 3.5, not
  // 7/2. An average shows as 2.5 even for integer entries.
  const LineCase cases[] = {
      {"[1.5 * exp(0), 2; 3, 4] * [1; 1]", "[3.5; 7]"},
      {"trace([1e20 * exp(0.5), 0; 0, 1])", "≈ 164,872,127,070,012,814,685.8651"},
      {"avg([1, 2; 3, 4])", "2.5"},
      {"[1, 2; 3, 4] / 0", "Cannot divide by zero"},
      {"[1, 2] * [1, 2]",
       "Evaluation error: Cannot multiply matrices with shapes 1x2 and 1x2 (inner dimensions must match)"},
      {"[1, 2; 3, 4] ^ 10001",
       "Evaluation error: Matrix power exponent exceeds maximum supported power (10000)"},
      {"det([1, 2; 3, 4])", "-2"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv::matrix_tests
