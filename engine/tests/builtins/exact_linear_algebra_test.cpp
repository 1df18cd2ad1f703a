#include <gtest/gtest.h>

#include <string>

#include "both_modes.h"

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::expect_lines_in_both_modes;

// Exact entries give exact answers however large or small they are: an inverse, eigenvalues, a
// negation, a fit and the factors of a quadratic keep every digit, and a determinant of 10^-15 is no
// zero.
TEST(ExactLinearAlgebra, InversesOfExactMatricesAreExact) {
  const BothModesCase cases[] = {
      {"inv([10^12, 0; 0, 1])", "[1/1000000000000, 0; 0, 1]", "[1.0000e-12, 0; 0, 1]"},
      {"inv([1, 1; 1, 1 + 10^-15])",
       "[1,000,000,000,000,001, -1,000,000,000,000,000; -1,000,000,000,000,000, 1,000,000,000,000,000]"},
      {"inv([1, 1; 1, 1 + 10^-15]) * [1, 1; 1, 1 + 10^-15]", "[1, 0; 0, 1]"},
      {"M = [1, 1; 1, 1 + 10^-15]\nm = inv(M)\nm * M", "[1, 0; 0, 1]"},
      {"[4, 7; 2, 6]^-2", "[1/2, -7/10; -1/5, 3/10]", "[0.5, -0.7; -0.2, 0.3]"},
      {"inv([2, 0; 0, 3])", "[1/2, 0; 0, 1/3]", "[0.5, 0; 0, \u2248 0.3333]"},
      {"inv([1, 2; 2, 4])",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"linsolve([1, 1; 1, 1 + 10^-15], [2; 2 + 10^-15])", "[1; 1]"},
      {"rank([1, 1; 1, 1 + 10^-15])", "2"},
  };
  expect_lines_in_both_modes(cases);
}

TEST(ExactLinearAlgebra, EigenvaluesNegationsFitsAndFactorsKeepTheirDigits) {
  const BothModesCase cases[] = {
      {"eig([10^8 + 1, 0; 0, 10^8])", "[100,000,001, 100,000,000]"},
      {"eigenvalues([10^8 + 1, 0; 0, 10^8 * exp(0)])", "[100,000,001, 100,000,000]"},
      {"eigenvalues([1, 1/2; 1/2, 1])", "[3/2, 1/2]", "[1.5, 0.5]"},
      {"eigenvalues([2, 1; 1, 2])", "[3, 1]"},
      {"eigenvalues([1, 2; 3, 4])", "[\u2248 5.3723, \u2248 -0.3723]"},
      {"-[2^53 + 1]", "[-9,007,199,254,740,993]"},
      {"[2^53 + 1] * -1", "[-9,007,199,254,740,993]"},
      {"V = [2^53 + 1, 1/3]\n-V", "[-9,007,199,254,740,993, -1/3]",
       "[-9,007,199,254,740,993, \u2248 -0.3333]"},
      {"factor(x^2 - 10^8*x + 1)",
       "(x - (50000000 + sqrt(2499999999999999))) * (x - (50000000 - sqrt(2499999999999999)))",
       "\u2248 (x - 100,000,000) * (x - 1.0000e-8)"},
      {"polyfit([1990, 2000, 2010, 2020], [1, 5, 2, 8], 3)",
       "y = 1/375*x^3 - 3207/200*x^2 + 1928387/60*x - 21,472,895 (R\u00b2 = 1)",
       "y \u2248 0.0027*x^3 - 16.035*x^2 + 32,139.7833*x - 21,472,895 (R\u00b2 = 1)"},
      {"years = [1990, 2000, 2010, 2020]\nsales = [1, 5, 2, 8]\npolyfit(years, sales, 1)",
       "y = 9/50*x - 3569/10 (R\u00b2 = 0.54)", "y = 0.18*x - 356.9 (R\u00b2 = 0.54)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 5], 1)", "y = 11/10*x (R\u00b2 = 0.6914)",
       "y = 1.1*x (R\u00b2 = 0.6914)"},
  };
  expect_lines_in_both_modes(cases);
}

// An eigenvalue keeps every digit it has, however small beside the others: no cut to ten places.
// Exact triangular matrices give their diagonal exactly, as does a symmetric one each rational
// eigenvalue; the others are enclosed and marked.
TEST(ExactLinearAlgebra, SmallEigenvaluesAreNotCutToZero) {
  const BothModesCase cases[] = {
      {"eig([3*10^-11, 0, 0; 0, 1, 0; 0, 0, 2])", "[2, 1, 3/100000000000]", "[2, 1, 3.0000e-11]"},
      // 10^8 − 8·10^-14 and 3.08·10^-12 · (1 + 8·10^-22): near the digits shown, not on them.
      {"eig([1*10^8, -4*10^-6; 2, 3*10^-12])", "[≈ 100,000,000, ≈ 3.0800e-12]"},
      {"eig([1, 2; 0, 10^-30])", "[1, 1/1000000000000000000000000000000]", "[1, 1.0000e-30]"},
      {"eig([5, 0, 0; 7, 10^-14, 0; 1, 2, 3])", "[5, 3, 1/100000000000000]", "[5, 3, 1.0000e-14]"},
      {"eig([2, 1, 0; 1, 2, 0; 0, 0, 10^-20])", "[3, 1, 1/100000000000000000000]", "[3, 1, 1.0000e-20]"},
      {"eig([1, 1, 0; 1, 1, 0; 0, 0, 5])", "[5, 2, 0]"},
      {"eig([4, 1, 1; 1, 4, 1; 1, 1, 4])", "[6, 3, 3]"},
      {"eig([10^-13, 0; 0, 10^-12] * exp(0))", "[1.0000e-12, 1.0000e-13]"},
  };
  expect_lines_in_both_modes(cases);
}

// Exact points and target interpolate exactly: past 2^53 and within a segment narrower than any
// tolerance alike. A float among them keeps the float rule.
TEST(ExactLinearAlgebra, ExactPointsInterpolateExactly) {
  const BothModesCase cases[] = {
      {"interp([2^53, 2^53 + 2], [0, 2], 2^53 + 1)", "1"},
      {"interp([10^16, 10^16 + 10], [0, 10], 10^16 + 3)", "3"},
      {"interp([0, 10^-15], [0, 1], 5*10^-16)", "1/2", "0.5"},
      {"interp([0, 3], [0, 1], 1)", "1/3", "≈ 0.3333"},
      {"interp([0, 10, 20], [100, 150, 250], 15)", "200"},
      {"interp([0, 10, 20], [100, 150, 250], -10)", "50"},
      {"interp([0, 10, 20], [100, 150, 250], 25)", "300"},
      {"interp([0, 1/10, 20], [1, 2, 250], 1/20)", "3/2", "1.5"},
      {"interp([0, 10], [2^60, 2^60 + 10], 7)", "1,152,921,504,606,846,983"},
      {"interp([1, 1, 2], [5, 6, 7], 1)", "5"},
      {"interp([1, 1, 2], [5, 6, 7], 0)", "Mathematical overflow occurred"},
      {"interp([0, 10], [0, 1], 2.5 * exp(0))", "0.25"},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
