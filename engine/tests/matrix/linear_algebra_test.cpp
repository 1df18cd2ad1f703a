/*
 * Checks determinants, inverses, powers, eigenvalues, norms, products and linear systems by
 * evaluating calculator input and comparing the shown text. Integers and fractions are expected to
 * stay exact, while an entry multiplied by exp(0) brings in floats and decimal answers. The
 * eigenvalue tests go further: the mark ≈ separates a value that is merely enclosed from one that
 * is proven, at several numbers of decimal places. Most tests are tables for expect_lines, and two
 * of the eigenvalue tests pass their own settings as well.
 */
#include <gtest/gtest.h>

#include "matrix_support.h"

namespace kiv::matrix_tests {
namespace {

TEST(Determinants, ClosedFormsAndElimination) {
  // The matrices cover different paths to a determinant: a zero in the first pivot position needs
  // a row swap and flips the sign to -1, and a column of zeros gives 0. The 3x3 case is 6 * (-54)
  // - 1 * 18 + 1 * 36 = -306. A plain number is its own determinant, but the empty matrix is
  // refused as not square.
  const LineCase cases[] = {
      {"det([1, 2; 3, 4])", "-2"},
      {"det([1, 2; 2, 4])", "0"},
      {"det([0, 1; 1, 0])", "-1"},
      {"determinant([6, 1, 1; 4, -2, 5; 2, 8, 7])", "-306"},
      {"det(diag(1, 2, 3, 4, 5))", "120"},
      {"det([1, 0, 2, 3; 4, 0, 5, 6; 7, 0, 8, 9; 1, 0, 1, 1])", "0"},
      {"det([0, 1, 0, 0; 1, 0, 0, 0; 0, 0, 1, 0; 0, 0, 0, 1])", "-1"},
      {"det([7])", "7"},
      {"det(5)", "5"},
      {"det(5e0)", "5"},
      {"det([1, 2])", "Evaluation error: Determinant calculation requires a square matrix"},
      {"det([])", "Evaluation error: Determinant calculation requires a square matrix"},
      {"det(\"a\")", "Evaluation error: det expects a matrix"},
      {"determinant(\"a\")", "Evaluation error: det expects a matrix"},
      {"det(1, 2)", "Evaluation error: Function 'det' expects 1 argument(s), got 2"},
      // A determinant past a double's range keeps its size.
      {"det([1e200 * exp(0.5), 0; 0, 1e200])", "≈ 1.6487e400"},
  };
  expect_lines(cases);
}

TEST(Inverses, ExactFromExactEntriesSnappedFromFloatsAndSingular) {
  // [4, 7; 2, 6] has determinant 10, so the exact inverse starts with 6/10 = 3/5, and the float
  // version must show a clean 0.6 without rounding noise. Singular means exactly zero: the matrix
  // with 1.00000000000001 has determinant 10^-14 and is still inverted, which a tolerance would
  // prevent. The number 0 and the matrix [0] fail differently, one as a division by zero and the
  // other as a singular matrix.
  const LineCase cases[] = {
      {"inv([4, 7; 2, 6])", "[3/5, -7/10; -1/5, 2/5]"},
      {"inv([4 * exp(0), 7; 2, 6])", "[0.6, -0.7; -0.2, 0.4]"},
      {"inverse([1, 2; 3, 4])", "[-2, 1; 3/2, -1/2]"},
      {"inv([2, 0, 0; 0, 4, 0; 0, 0, 8])", "[1/2, 0, 0; 0, 1/4, 0; 0, 0, 1/8]"},
      {"inv([0, 1, 0; 1, 0, 0; 0, 0, 2])", "[0, 1, 0; 1, 0, 0; 0, 0, 1/2]"},
      {"inv([4])", "[1/4]"},
      {"inv(4)", "0.25"},
      {"inv(0)", "Cannot divide by zero"},
      {"inv([1, 2; 2, 4])",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"inv([1, 1; 1, 1.00000000000001])",
       "[100,000,000,000,001, -100,000,000,000,000; -100,000,000,000,000, 100,000,000,000,000]"},
      {"inv([1, 2, 3; 4, 5, 6; 7, 8, 9])",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"inv([0])", "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"inv([1, 2])", "Evaluation error: Matrix inversion requires a square matrix"},
      {"inverse(\"a\")", "Evaluation error: inv expects a square matrix or number"},
  };
  expect_lines(cases);
}

TEST(Powers, BySquaringAndThroughTheInverse) {
  // The tenth power of [1, 1; 1, 0] holds the Fibonacci numbers 89, 55 and 34. For negative
  // exponents the inverse comes before the limit on the power, so a singular matrix to the -10001
  // is reported as singular, while an invertible one reports the limit. An exponent of -(10^30)
  // ends as an overflow, but +10^30 meets the limit. Float entries that outgrow a double, as
  // 10^400 does, are an overflow too.
  const LineCase cases[] = {
      {"[1, 1; 1, 0]^10", "[89, 55; 55, 34]"},
      {"[1, 2; 3, 4]^0", "[1, 0; 0, 1]"},
      {"[1, 2; 3, 4]^1", "[1, 2; 3, 4]"},
      {"[4, 7; 2, 6]^-1", "[3/5, -7/10; -1/5, 2/5]"},
      {"[2, 0; 0, 2]^-2", "[1/4, 0; 0, 1/4]"},
      {"[2 * exp(0), 0; 0, 2]^-2", "[0.25, 0; 0, 0.25]"},
      {"[1, 2; 3, 4]^0.5", "Evaluation error: Matrix exponentiation expects an integer exponent"},
      {"[1, 2; 3, 4]^10001",
       "Evaluation error: Matrix power exponent exceeds maximum supported power (10000)"},
      {"[1, 2; 3, 4]^-10001",
       "Evaluation error: Matrix power exponent exceeds maximum supported power (10000)"},
      {"[1, 2; 2, 4]^-10001",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"[1, 2; 3, 4]^(10^30)",
       "Evaluation error: Matrix power exponent exceeds maximum supported power (10000)"},
      {"[2, 0; 0, 2]^-(10^30)", "Mathematical overflow occurred"},
      {"[1, 2]^2", "Evaluation error: Matrix exponentiation requires a square matrix"},
      {"[10 * exp(0), 0; 0, 10]^400", "Mathematical overflow occurred"},
      {"2^[1, 2; 3, 4]", "Evaluation error: Unsupported operation on scalar and matrix: Pow"},
  };
  expect_lines(cases);
}

TEST(ShapeOfOneArgument, TransposeTraceRankRref) {
  // Plain numbers pass through transpose and trace and have rank 0 or 1, but rref insists on a
  // matrix. For [1, 2, 3; 4, 5, 6], taking 4 times the first row from the second leaves [0, -3,
  // -6], which scales to [0, 1, 2]; clearing above it gives [1, 0, -1]. The decimal matrix must
  // reduce to a clean identity with no leftover noise.
  const LineCase cases[] = {
      {"transpose([1, 2; 3, 4])", "[1, 3; 2, 4]"},
      {"trans([1, 2, 3])", "[1; 2; 3]"},
      {"[1, 2, 3]'", "[1; 2; 3]"},
      {"trans(5)", "5"},
      {"trans([])", "[]"},
      {"transpose(\"a\")", "Evaluation error: transpose expects a matrix"},
      {"trace([1, 2; 3, 4])", "5"},
      {"trace(5)", "5"},
      {"trace([1, 2])", "Evaluation error: Trace calculation requires a square matrix"},
      {"trace(\"a\")", "Evaluation error: trace expects a square matrix"},
      {"rank([1, 2; 2, 4])", "1"},
      {"rank(eye(3))", "3"},
      {"rank([])", "0"},
      {"rank(0)", "0"},
      {"rank(-2)", "1"},
      {"rank(\"a\")", "Evaluation error: rank expects a matrix"},
      {"rref([0, 1; 1, 0])", "[1, 0; 0, 1]"},
      {"rref([1, 2; 2, 4])", "[1, 2; 0, 0]"},
      {"rref([1, 2, 3; 4, 5, 6])", "[1, 0, -1; 0, 1, 2]"},
      {"rref([0.1, 0.2; 0.3, 0.7])", "[1, 0; 0, 1]"},
      {"rref([])", "[]"},
      {"rref(5)", "Evaluation error: rref expects a matrix"},
  };
  expect_lines(cases);
}

TEST(Eigenvalues, RealAndDescending) {
  // Results come largest first, whatever their place in the matrix. A 2x2 matrix need not be
  // symmetric; a larger one must be. For [1, 10^-20; -(10^-20), 1] the discriminant is -4 *
  // 10^-40, which doubles would round to 0 and so report two real eigenvalues; it has to be
  // computed exactly to be seen as complex. In the same way [0, 1; 10^-40, 0] gives exactly
  // ±10^-20.
  const LineCase cases[] = {
      {"eig([2, 0; 0, 3])", "[3, 2]"},
      {"eigenvalues([2, 1; 1, 2])", "[3, 1]"},
      {"eig([2, 0, 0; 0, 3, 4; 0, 4, 9])", "[11, 2, 1]"},
      {"eig(eye(3))", "[1, 1, 1]"},
      {"eig([1e6, 1, 0; 1, 2e6, 1; 0, 1, 3e6])", "[≈ 3,000,000, 2,000,000, ≈ 1,000,000]"},
      {"eig(5)", "[5]"},
      {"eig([7])", "[7]"},
      {"eig([0, -1; 1, 0])",
       "Evaluation error: Matrix has complex eigenvalues (only real eigenvalues supported)"},
      {"eig([1, 10^-20; -(10^-20), 1])",
       "Evaluation error: Matrix has complex eigenvalues (only real eigenvalues supported)"},
      // Rational eigenvalues stay exact; the others show only what their enclosures guarantee.
      {"eig([2, 1; 1, 2] / 3)", "[1, 1/3]"},
      {"eig([0, 1; 10^-40, 0])", "[1/100000000000000000000, -1/100000000000000000000]"},
      {"eig([1, 1/2, 1/3; 1/2, 1/3, 1/4; 1/3, 1/4, 1/5])", "[≈ 1.4083, ≈ 0.1223, ≈ 0.0027]"},
      {"eig([2, -1, 0, 0; -1, 2, -1, 0; 0, -1, 2, -1; 0, 0, -1, 2])", "[≈ 3.618, ≈ 2.618, ≈ 1.382, ≈ 0.382]"},
      // Repeated eigenvalues; 1 ± 10^-30, which the enclosure parts at more bits, each proven by its
      // own rank; and a cluster no enclosure parts (1 ± 10^-200), which holds no eigenvalue of
      // multiplicity two.
      {"eig([2, 1, 0; 1, 2, 0; 0, 0, 3])", "[3, 3, 1]"},
      {"eig(ones(32, 32) + eye(32))[32]", "1"},
      {"eig([1, 10^-30, 0; 10^-30, 1, 0; 0, 0, 2])",
       "[2, 1000000000000000000000000000001/1000000000000000000000000000000, "
       "999999999999999999999999999999/1000000000000000000000000000000]"},
      {"eig([1, 10^-200, 0; 10^-200, 1, 0; 0, 0, 2])", "[2, ≈ 1, ≈ 1]"},
      // 10^40 ± 10^10, whose enclosures at the entries' bits are some units wide: the whole numbers
      // they hold are each tested.
      {"eig([1, 10^-30, 0; 10^-30, 1, 0; 0, 0, 2] * 10^40)[2] - 10^40", "10,000,000,000"},
      {"eig([1, 10^-30, 0; 10^-30, 1, 0; 0, 0, 2] * 10^40)[3] - 10^40", "-10,000,000,000"},
      {"eig([1, 2, 3; 4, 5, 6; 7, 8, 9])",
       "Evaluation error: Eigenvalues for matrices > 2x2 currently require a symmetric matrix"},
      {"eig(zeros(101))", "Evaluation error: Eigenvalue computation is limited to matrices up to 100x100"},
      {"eig([1, 2])", "Evaluation error: Eigenvalue computation requires a square matrix"},
      {"eig(\"a\")", "Evaluation error: eigenvalues expects a square matrix"},
  };
  expect_lines(cases);
}

// Past the order Arb encloses whole, the symmetric bound's enclosures prove rational eigenvalues as
// the smaller orders' do, a cluster of equal ones by the rank of A − λI; an eigenvalue the bound
// cannot tell from zero (10^-30 beside 40) is enclosed again at more bits and proven so. Both modes,
// at 4, 10 and 15 places.
TEST(Eigenvalues, PastThirtyTwoRowsRationalOnesAreProvenExact) {
  // One input with its expected text in each setting. Exact mode has a single column because its
  // text must not depend on the number of decimal places.
  struct Row {
    const char* line;
    const char* exact;
    const char* decimal4;
    const char* decimal10;
    const char* decimal15;
  };
  // The expected values follow from one fact: ones(n, n) has the eigenvalue n once and 0
  // otherwise, so c * ones(n, n) + d * eye(n) has c * n + d once and d for the other n - 1. With c
  // = 1/7, d = 1/3 and n = 40 the largest is 40/7 + 1/3 = 127/21. For 25 * eye(50) - ones(50, 50)
  // the single one is 25 - 50 = -25, the smallest, and so stands at index 50.
  const Row rows[] = {
      {"eig(ones(40, 40))[1]", "40", "40", "40", "40"},
      {"eig(ones(40, 40))[40]", "0", "0", "0", "0"},
      {"eig(ones(40, 40) / 7 + eye(40) / 3)[1]", "127/21", "≈ 6.0476", "≈ 6.0476190476",
       "≈ 6.047619047619048"},
      {"eig(ones(40, 40) / 7 + eye(40) / 3)[40]", "1/3", "≈ 0.3333", "≈ 0.3333333333", "≈ 0.333333333333333"},
      {"eig(25 * eye(50) - ones(50, 50))[50]", "-25", "-25", "-25", "-25"},
      {"eig(ones(60, 60) * 0.1)[1]", "6", "6", "6", "6"},
      {"eig(ones(40, 40) + 10^-30 * eye(40))[2]", "1/1000000000000000000000000000000", "1.0000e-30",
       "1.0000000000e-30", "1.000000000000e-30"},
      {"eig(ones(100, 100) + 10^-30 * eye(100))[100]", "1/1000000000000000000000000000000", "1.0000e-30",
       "1.0000000000e-30", "1.000000000000e-30"},
      // Two eigenvalues no rational: the others are proven rational and stay exact beside them.
      {"eig(ones(40, 40) + 10^-30 * eye(40) + diag([1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
       "0, 0"
       ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]))[40] * 10^30",
       "1", "1", "1", "1"},
      // The one left unproven is the trace less the others.
      {"eig(ones(33, 33) + 10^-30 * eye(33))[1] - 33", "1/1000000000000000000000000000000", "1.0000e-30",
       "1.0000000000e-30", "1.000000000000e-30"},
  };
  // Every row is evaluated under six settings, two modes by three numbers of places, starting from
  // fresh default settings each time.
  for (const bool exact_mode : {true, false}) {
    for (const uint8_t places : {4, 10, 15}) {
      EngineConfig settings = engine_config_default();
      settings.exact_mode = exact_mode;
      settings.decimal_places = places;
      for (const Row& row : rows) {
        const char* shown = exact_mode     ? row.exact
                            : places == 4  ? row.decimal4
                            : places == 10 ? row.decimal10
                                           : row.decimal15;
        // places is a uint8_t, which a stream would print as a character; int{places} makes the
        // failure message show the number.
        EXPECT_EQ(last_line_text(row.line, settings), shown)
            << row.line << (exact_mode ? " exact" : " decimal") << " at " << int{places};
      }
    }
  }
}

// At 15 places the digits past a double's reach: each is one the enclosure guarantees, and only an
// eigenvalue proven exact is unmarked.
TEST(Eigenvalues, FifteenPlacesShowOnlySureDigits) {
  EngineConfig settings = engine_config_default();
  settings.decimal_places = 15;
  // The digits shown depend on the enclosure, not just on the setting: [1, 2; 3, 4] has (5 ±
  // sqrt(33)) / 2, and twelve decimals appear although fifteen are allowed. 2,000,000 in the first
  // row is a true eigenvalue of that matrix, so it carries no mark. The last two matrices scale
  // whole eigenvalues by an irrational factor: 5 twice by pi, and 4 and -2 three times by
  // sqrt(12). Repeated values must therefore be listed as often as they occur and stay marked.
  const LineCase cases[] = {
      {"eig([1e6, 1, 0; 1, 2e6, 1; 0, 1, 3e6])", "[≈ 3,000,000.000001, 2,000,000, ≈ 999,999.999999]"},
      {"eig([1, 1/2, 1/3; 1/2, 1/3, 1/4; 1/3, 1/4, 1/5])",
       "[≈ 1.408318927124, ≈ 0.122327065854, ≈ 0.002687340356]"},
      {"eig([10^8, 1, 0; 1, 1, 1; 0, 1, 10^-8])",
       "[≈ 100,000,000.00000001, ≈ 1.618033984278, ≈ -0.618033984278]"},
      {"eig([1, 2; 3, 4])", "[≈ 5.372281323269, ≈ -0.372281323269]"},
      // Unsure entries: a double eigenvalue of a 2 x 2 matrix no basis of eigenvectors separates,
      // and a threefold one beside a single one.
      {"eig(pi * [7, -1; 4, 3])", "[≈ 15.707963267949, ≈ 15.707963267949]"},
      {"eig(sqrt(12) * [-2, 0, 0, 0; 0, 2, -2, -2; 0, -2, -1, 1; 0, -2, 1, -1])",
       "[≈ 13.856406460551, ≈ -6.928203230276, ≈ -6.928203230276, ≈ -6.928203230276]"},
  };
  expect_lines(cases, settings);
}

TEST(Norms, OfNumbersVectorsMatricesAndComplexValues) {
  // For [1, 2; 2, 4] the squared entries sum to 1 + 4 + 4 + 16 = 25. Squaring 3e200 directly would
  // overflow a double, so that row fails if the norm is formed from unscaled squares in doubles.
  // The empty matrix has norm 0, and a complex number gives its absolute value. A value made by
  // fraction() is refused even though plain numbers are accepted.
  const LineCase cases[] = {
      {"norm([3, 4])", "5"},
      {"norm([3; 4])", "5"},
      {"norm([1, 2; 2, 4]) ^ 2", "25"},
      {"norm([])", "0"},
      {"norm([3e200, 4e200]) / 1e200", "5"},
      {"norm(-3)", "3"},
      {"norm(3)", "3"},
      {"norm(-3e0)", "3"},
      {"norm(3 + 4i)", "5"},
      {"norm(\"a\")", "Evaluation error: norm expects a matrix, vector, or complex number"},
      {"norm(fraction(1, 2))", "Evaluation error: norm expects a matrix, vector, or complex number"},
  };
  expect_lines(cases);
}

TEST(VectorProducts, DotAndCross) {
  // Rows and columns may be mixed in both products. dot needs equal lengths, as in 4 + 10 + 18 =
  // 32, and cross needs three elements on each side. The result of cross takes the shape of its
  // first argument, so a column crossed with a row is a column.
  const LineCase cases[] = {
      {"dot([1, 2, 3], [4, 5, 6])", "32"},
      {"dot([1, 2, 3], [4; 5; 6])", "32"},
      {"dot([1, 2, 3], [1, 2, 3, 4])", "Evaluation error: dot() vector dimension mismatch: length 3 vs 4"},
      {"dot([1, 2; 3, 4], [1, 2; 3, 4])", "Evaluation error: dot() expects two vectors (1D matrices)"},
      {"dot(5, [1])", "Evaluation error: dot expects two vectors"},
      {"dot([1, 2], nosuchname)", "Undefined variable: 'nosuchname'"},
      {"cross([1, 0, 0], [0, 1, 0])", "[0, 0, 1]"},
      {"cross([1; 0; 0], [0, 1, 0])", "[0; 0; 1]"},
      {"cross([1, 2], [3, 4])", "Evaluation error: cross() requires two 3-dimensional vectors"},
      {"cross(1, 2)", "Evaluation error: cross expects two 3-element vectors"},
      {"dot([1, 2])", "Evaluation error: Function 'dot' expects 2 argument(s), got 1"},
  };
  expect_lines(cases);
}

TEST(LinearSystems, SolvedForEveryColumn) {
  // The first system has determinant 5 and the solution 4/5 and 7/5; the same system with a float
  // on the right side gives decimals. Several columns on the right are solved as separate systems,
  // and with the identity they come back unchanged. The system [1, 2; 2, 4] with [1; 2] has
  // infinitely many solutions, but it is refused like one that has none, because a unique solution
  // is required.
  const LineCase cases[] = {
      {"linsolve([2, 1; 1, 3], [3; 5])", "[4/5; 7/5]"},
      {"linsolve([2, 1; 1, 3], [3 * exp(0); 5])", "[0.8; 1.4]"},
      {"A = [1, 2; 3, 4]\nb = [5; 6]\nlinsolve(A, b)", "[-4; 9/2]"},
      {"linsolve(eye(3), [1, 2; 3, 4; 5, 6])", "[1, 2; 3, 4; 5, 6]"},
      {"linsolve(eye(3), [1; 2])",
       "Evaluation error: Dimension mismatch in solve(A, b): A has 3 rows, but b has 2 rows"},
      {"linsolve([1, 2; 2, 4], [1; 2])",
       "Evaluation error: Coefficient matrix A is singular; unique solution does not exist"},
      {"linsolve([1, 2], [1])",
       "Evaluation error: Linear system solver requires a square coefficient matrix"},
      {"linsolve([1, 2; 3, 4], 5)",
       "Evaluation error: linsolve(A, b) expects coefficient matrix A and right-hand-side b"},
      {"[1, 2; 3, 4] * [5; 6]", "[17; 39]"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv::matrix_tests
