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
       "y = 0.0027*x^3 - 16.035*x^2 + 32,139.7833*x - 21,472,895 (R\u00b2 = 1)"},
      {"years = [1990, 2000, 2010, 2020]\nsales = [1, 5, 2, 8]\npolyfit(years, sales, 1)",
       "y = 0.18*x - 356.9 (R\u00b2 = 0.54)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 5], 1)", "y = 1.1*x (R\u00b2 = 0.6914)"},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
