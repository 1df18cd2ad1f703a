/*
 * Checks the functions that build, reshape and measure matrices by evaluating lines of calculator
 * input and comparing the displayed text. Each test is a table handed to expect_lines; where an
 * input has several lines, the expected text is that of the last. The refusals matter as much as
 * the results, because their wording shows which check ran first when several arguments are bad.
 * Exact entries show as fractions and floats as decimals, so the text also tells which kind of
 * number was stored.
 */
#include <gtest/gtest.h>

#include "matrix_support.h"

namespace kiv::matrix_tests {
namespace {

TEST(MatrixBuiltin, FromNumbersShapesAndFills) {
  // One number gives a 1x1 matrix, two give a zero matrix of that shape, and a third argument
  // fills or reshapes. A one-element vector is repeated like a plain number, so [7] fills a 2x2
  // matrix, while [1, 2, 3] has neither 1 nor 4 elements and is refused. Loose values must number
  // exactly rows times columns. 2.5 is stored as 5/2, but multiplying by exp(0) makes it a float
  // that shows as 2.5.
  const LineCase cases[] = {
      {"matrix(5)", "[5]"},
      {"matrix(5e0)", "[5]"},
      {"matrix(2.5)", "[5/2]"},
      {"matrix(exp(0) * 2.5)", "[2.5]"},
      {"matrix([1, 2])", "[1, 2]"},
      {"matrix(2, 2)", "[0, 0; 0, 0]"},
      {"matrix(2, 2, 7)", "[7, 7; 7, 7]"},
      {"matrix(2, 2, [7])", "[7, 7; 7, 7]"},
      {"matrix(3, 2, [1, 2, 3, 4, 5, 6])", "[1, 2; 3, 4; 5, 6]"},
      {"matrix(2, 2, 1, 2, 3, 4)", "[1, 2; 3, 4]"},
      {"matrix(0, 5)", "[]"},
      {"matrix()", "Evaluation error: matrix() expects at least 1 argument"},
      {"matrix(\"a\")", "Evaluation error: matrix() expects a matrix or numbers"},
      {"matrix(2, 2, \"a\")", "Evaluation error: matrix(r, c, fill) expects fill value or vector to reshape"},
      {"matrix(2, 2, 1, 2, 3)", "Evaluation error: matrix(2, 2, ...) expects 4 element values, got 3"},
      {"matrix(1, 2, 1, \"a\")", "Evaluation error: matrix elements must be numbers"},
      {"matrix(2, 2, [1, 2, 3])",
       "Evaluation error: Cannot reshape matrix with 3 elements into 2x2 (requires 4 elements)"},
      // The dimensions are checked before the fill is evaluated.
      {"matrix(1001, 2, nosuchname)",
       "Evaluation error: matrix dimension 1001 exceeds maximum supported dimension of 1000"},
      {"matrix(\"a\", 2)", "Evaluation error: matrix expects dimension number"},
  };
  expect_lines(cases);
}

TEST(ZerosOnesIdentity, DimensionsAreCheckedCounts) {
  // A single argument n means n by n, and a 1x1 matrix such as [2] is accepted as that number. A
  // zero dimension gives the empty matrix rather than an error. The message for 10^30 prints the
  // integer in full, so the limit has to be tested before the value is narrowed to a machine
  // integer. eye reports a bad dimension under the name identity, but a wrong argument count under
  // the name that was typed.
  const LineCase cases[] = {
      {"zeros(3)", "[0, 0, 0; 0, 0, 0; 0, 0, 0]"},
      {"zeros(2, 3)", "[0, 0, 0; 0, 0, 0]"},
      {"zeros(0)", "[]"},
      {"zeros(0, 5)", "[]"},
      {"zeros([2])", "[0, 0; 0, 0]"},
      {"ones(1, 2)", "[1, 1]"},
      {"eye(2)", "[1, 0; 0, 1]"},
      {"identity(3)", "[1, 0, 0; 0, 1, 0; 0, 0, 1]"},
      {"zeros(1001)", "Evaluation error: zeros dimension 1001 exceeds maximum supported dimension of 1000"},
      {"zeros(10^30)",
       "Evaluation error: zeros dimension 1000000000000000000000000000000 exceeds maximum supported "
       "dimension of 1000"},
      {"ones(2.5)", "Evaluation error: ones dimension must be a non-negative integer, got 2.5"},
      {"zeros(-1)", "Evaluation error: zeros dimension must be a non-negative integer, got -1"},
      {"eye(1001)", "Evaluation error: identity dimension 1001 exceeds maximum supported dimension of 1000"},
      {"zeros(2, 3, 4)", "Evaluation error: zeros expects 1 or 2 arguments"},
      {"ones()", "Evaluation error: ones expects 1 or 2 arguments"},
      {"eye(2, 2)", "Evaluation error: Function 'eye' expects 1 argument(s), got 2"},
  };
  expect_lines(cases);
}

TEST(DiagBuiltin, VectorsSquaresAndArguments) {
  // diag works in both directions: a vector, as a row, a column or loose numbers, becomes a
  // diagonal matrix, and a square matrix gives back its diagonal as a row, so [1, 2; 3, 4] gives
  // [1, 4]. The empty matrix is neither of these and is refused.
  const LineCase cases[] = {
      {"diag(5)", "[5]"},
      {"diag(1, 2, 3)", "[1, 0, 0; 0, 2, 0; 0, 0, 3]"},
      {"diag([1, 2, 3])", "[1, 0, 0; 0, 2, 0; 0, 0, 3]"},
      {"diag([1; 2])", "[1, 0; 0, 2]"},
      {"diag([1, 2; 3, 4])", "[1, 4]"},
      {"diag([1, 2, 3; 4, 5, 6])", "Evaluation error: diag() expects either a 1D vector or a square matrix"},
      {"diag([])", "Evaluation error: diag() expects either a 1D vector or a square matrix"},
      {"diag(1, \"a\")", "Evaluation error: diag elements must be numbers"},
      {"diag(\"a\")", "Evaluation error: diag expects a vector or square matrix"},
      {"diag()", "Evaluation error: diag expects at least 1 argument"},
  };
  expect_lines(cases);
}

TEST(RandomMatrices, ShapesRangesAndCounts) {
  // No seed is set, so the rows check properties that hold for whatever is drawn. Equal bounds pin
  // the result completely, which is why randmatrix(2, 2, 5, 5) can be compared as text. With the
  // whole bounds 6 and 1, given in reverse, the element must still be a whole number. In the last
  // row the matrix has no elements, yet 1/0 is reported, so the bounds are evaluated even when
  // nothing is to be drawn.
  const LineCase cases[] = {
      {"rows(randmatrix(3))", "3"},
      {"dim(randmat(2, 3))", "[2, 3]"},
      {"randmatrix(2, 2, 5, 5)", "[5, 5; 5, 5]"},
      {"m = randmatrix(20, 20, 1, 6)\nmin(m) >= 1", "true"},
      {"m = randmatrix(20, 20, 1, 6)\nmax(m) <= 6", "true"},
      {"x = randmatrix(1, 1, 6, 1)[1]\nx == floor(x)", "true"},
      {"m = randmatrix(10, 10, 0, 0.5)\nmax(m) <= 0.5", "true"},
      {"m = randmatrix(10, 10)\nmin(m) >= 0", "true"},
      {"randmatrix(2, 2, 1)",
       "Evaluation error: randmatrix expects 1, 2, or 4 arguments (rows, cols, [min, max])"},
      {"randmat(-1)", "Evaluation error: randmatrix dimension must be a non-negative integer, got -1"},
      {"randmatrix(2, 2, \"a\", 1)", "Evaluation error: randmatrix expects min bound"},
      {"randmatrix(2, 2, 1, \"b\")", "Evaluation error: randmatrix expects max bound"},
      {"randmatrix(0, 2, 0.5, 1/0)", "Cannot divide by zero"},
  };
  expect_lines(cases);
}

TEST(ShapeBuiltins, ReshapeFlattenAndCounts) {
  // Elements are read and written row by row, so six numbers reshaped to 3x2 give [1, 2; 3, 4; 5,
  // 6]. A plain number counts as 1x1 for flatten, rows, cols and dim, but reshape refuses it.
  // Flattening a 40x40 matrix gives a row of 1600, longer than the 1000 allowed for a dimension
  // that is asked for; the flattened row itself is accepted. shape reports its errors under the
  // name dim.
  const LineCase cases[] = {
      {"reshape([1, 2, 3, 4], 2, 2)", "[1, 2; 3, 4]"},
      {"reshape([1, 2, 3, 4, 5, 6], 3, 2)", "[1, 2; 3, 4; 5, 6]"},
      {"reshape(5, 1, 1)", "Evaluation error: reshape expects a matrix as first argument"},
      {"reshape([1, 2, 3, 4], 3, 3)",
       "Evaluation error: Cannot reshape matrix with 4 elements into 3x3 (requires 9 elements)"},
      {"reshape([1, 2], 1001, 1)",
       "Evaluation error: reshape dimension 1001 exceeds maximum supported dimension of 1000"},
      {"flatten([1, 2; 3, 4])", "[1, 2, 3, 4]"},
      {"flatten(7)", "[7]"},
      {"cols(flatten(zeros(40)))", "1,600"},
      // Shapes past the limit that a flattened row could reach are refused before allocation.
      {"f = flatten(zeros(40))\nf' * f",
       "Evaluation error: Matrix dimensions 1600x1600 exceed maximum supported dimension of 1000"},
      {"diag(flatten(zeros(40)))",
       "Evaluation error: Matrix dimensions 1600x1600 exceed maximum supported dimension of 1000"},
      {"flatten(\"a\")", "Evaluation error: flatten expects a matrix"},
      {"rows(7)", "1"},
      {"cols(7)", "1"},
      {"rows([1, 2; 3, 4; 5, 6])", "3"},
      {"cols([1, 2; 3, 4; 5, 6])", "2"},
      {"rows(\"a\")", "Evaluation error: rows expects a matrix"},
      {"cols(\"a\")", "Evaluation error: cols expects a matrix"},
      {"dim(7)", "[1, 1]"},
      {"size([1, 2, 3])", "[1, 3]"},
      {"shape(\"a\")", "Evaluation error: dim expects a matrix"},
  };
  expect_lines(cases);
}

TEST(RowAndColumn, IndexFirstThenKind) {
  // The index is validated before the first argument's kind: row(7, 0) complains about the index,
  // and row(7, 1) gets as far as finding that 7 is no matrix. An index that is no positive integer
  // and one beyond the matrix are separate errors, as 0 and 3 show for a 2x2 matrix. A row comes
  // back as 1xn and a column as nx1.
  const LineCase cases[] = {
      {"row([1, 2; 3, 4], 2)", "[3, 4]"},
      {"col([1, 2; 3, 4], 1)", "[1; 3]"},
      {"row([1, 2; 3, 4], 3)", "Evaluation error: Row index 3 out of bounds for 2x2 matrix"},
      {"col([1, 2; 3, 4], 3)", "Evaluation error: Column index 3 out of bounds for 2x2 matrix"},
      {"row([1, 2; 3, 4], 0)", "Evaluation error: row index must be a positive 1-based integer, got 0"},
      {"col([1, 2; 3, 4], 1.5)", "Evaluation error: col index must be a positive 1-based integer, got 1.5"},
      {"row([1, 2], \"a\")", "Evaluation error: row index must be a number"},
      {"row(7, 0)", "Evaluation error: row index must be a positive 1-based integer, got 0"},
      {"row(7, 1)", "Evaluation error: row() expects a matrix"},
      {"col(7, 1)", "Evaluation error: col() expects a matrix"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv::matrix_tests
