/*
 * Runs sheet lines that use the symbolic builtins (factoring, solving, differentiating, expanding,
 * simplifying) and compares the text they show, error messages included. Most tables go through
 * expect_lines with the default settings or a changed copy; the superscript and large-power tables
 * run in exact and Decimal mode alike. Where a row holds several lines, the earlier ones bind
 * names and the last one is compared. The expected strings fix the order of factors and roots as
 * well as their values, so reordering a correct result breaks these tests.
 */
#include <gtest/gtest.h>

#include "both_modes.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;

// Starts from the engine defaults so that exact mode is the one setting a test changes.
EngineConfig settings_with_exact_mode(bool on) {
  EngineConfig settings = engine_config_default();
  settings.exact_mode = on;
  return settings;
}

EngineConfig settings_with_factor_domain(FactorDomain domain) {
  EngineConfig settings = engine_config_default();
  settings.factor_domain = domain;
  return settings;
}

TEST(Factor, PolynomialsOverTheRationals) {
  // The rational content is split off first: a whole numerator leads and a denominator trails, so
  // x^2/2 - 1/2 ends in "/ 2", while 2/3 stays together in front. In the last row 3 * 2 = 6 and 3
  // + 2 = 5 give the coefficients back. A lone irreducible factor keeps its parentheses.
  const LineCase cases[] = {
      {"qfactor(x^2 - 1)", "(x - 1) * (x + 1)"},
      {"qfactor(2*x^2 - 2)", "2 * (x - 1) * (x + 1)"},
      {"qfactor(x^2/2 - 1/2)", "(x - 1) * (x + 1) / 2"},
      {"qfactor(-(x^2)/2 + 1/2)", "-1 * (x - 1) * (x + 1) / 2"},
      // A sheet reads -x^2 as (-x)^2.
      {"qfactor(-x^2/2 + 1/2)", "-1 * (x - 1) * (x + 1) / 2"},
      {"qfactor((-x)^2/2 + 1/2)", "(x^2 + 1) / 2"},
      {"qfactor(2*x^2/3 - 2/3)", "2/3 * (x - 1) * (x + 1)"},
      {"qfactor(x^3 - x)", "x * (x - 1) * (x + 1)"},
      {"qfactor((x - 1)^2)", "(x - 1)^2"},
      {"qfactor(-(x^2))", "-1 * x^2"},
      {"qfactor(x^4 - 1)", "(x - 1) * (x + 1) * (x^2 + 1)"},
      {"qfactor(x^2 + 1)", "(x^2 + 1)"},
      {"qfactor(6*x^2 + 5*x + 1)", "(3*x + 1) * (2*x + 1)"},
  };
  expect_lines(cases);
}

TEST(Factor, ConstantsAndSingleTerms) {
  // With nothing to split, the result is the reduced number or the plain term, without
  // parentheses. A leading -1 is still written as a factor.
  const LineCase cases[] = {
      {"factor(0)", "0"},       {"factor(5)", "5"},         {"factor(6/8)", "3/4"},
      {"rfactor(-6)", "-6"},    {"cfactor(6/8, y)", "3/4"}, {"factor(x)", "x"},
      {"factor(2*x)", "2 * x"}, {"factor(x^2)", "x^2"},     {"factor(0 - x^2)", "-1 * x^2"},
  };
  expect_lines(cases);
}

TEST(Factor, TheVariableIsTheFirstNameWhenTheGivenOneDoesNotOccur) {
  // A given variable that does not occur is no error here, unlike in solve. In the last row t is
  // absent, so x is used, and the default domain still splits x^2 + 1 into complex factors.
  const LineCase cases[] = {
      {"factor(y^2 - 1)", "(y - 1) * (y + 1)"},
      {"factor(y^2 - 1, z)", "(y - 1) * (y + 1)"},
      {"factor(T^2 - 1, T)", "(T - 1) * (T + 1)"},
      {"factor(x^2 + 1, t)", "(x - i) * (x + i)"},
  };
  expect_lines(cases);
}

TEST(Factor, DomainWordsAndTruthValues) {
  // x^2 + 1 tells the complex domain from the others, and x^2 - 2 tells the rational domain from
  // the wider ones. factor accepts a domain word in second or third place, whatever its case and
  // also as text; true selects complex and false rational. An unknown word such as banana leaves
  // the default domain in force.
  const LineCase cases[] = {
      {"factor(x^2 + 1, x, q)", "(x^2 + 1)"},
      {"factor(x^2 + 1, real)", "(x^2 + 1)"},
      {"factor(x^2 + 1, Real)", "(x^2 + 1)"},
      {"factor(x^2 + 1, complex)", "(x - i) * (x + i)"},
      {"factor(x^2 + 1, \"complex\")", "(x - i) * (x + i)"},
      {"factor(x^2 + 1, c)", "(x - i) * (x + i)"},
      {"factor(x^2 + 1, true)", "(x - i) * (x + i)"},
      {"factor(x^2 - 2, false)", "(x^2 - 2)"},
      {"factor(x^2 - 2, r)", "(x - sqrt(2)) * (x + sqrt(2))"},
      {"factor(x^2 - 2, x, r)", "(x - sqrt(2)) * (x + sqrt(2))"},
      {"factor(x^2 - 2, x, banana)", "(x - sqrt(2)) * (x + sqrt(2))"},
      // Here r is the variable; it does not occur, so x is used.
      {"rfactor(x^2 - 2, r)", "(x - sqrt(2)) * (x + sqrt(2))"},
  };
  expect_lines(cases);
}

TEST(Factor, TheDomainSettingIsTheDefault) {
  // Two polynomials are needed to pin Real: x^2 - 2 must split, which Rational refuses, and x^2 +
  // 1 must stay whole, which a complex domain would split.
  expect_lines(std::array{LineCase{"factor(x^2 - 2)", "(x^2 - 2)"}},
               settings_with_factor_domain(FactorDomain::Rational));
  expect_lines(std::array{LineCase{"factor(x^2 - 2)", "(x - sqrt(2)) * (x + sqrt(2))"}},
               settings_with_factor_domain(FactorDomain::Real));
  expect_lines(std::array{LineCase{"factor(x^2 + 1)", "(x^2 + 1)"}},
               settings_with_factor_domain(FactorDomain::Real));
}

TEST(Factor, RadicalRootTexts) {
  // Roots are written as radicals, with a shared denominator outside the parentheses. For x^2 +
  // 2*x + 5 the discriminant is 4 - 20 = -16, so the roots are -1 ± 2i. Over the reals x^4 + 1
  // becomes two quadratics, since it equals (x^2 + 1)^2 - 2*x^2.
  const LineCase cases[] = {
      {"rfactor(x^2 - x - 1)", "(x - (1 + sqrt(5))/2) * (x - (1 - sqrt(5))/2)"},
      {"cfactor(x^2 + 2)", "(x - sqrt(2)*i) * (x + sqrt(2)*i)"},
      {"cfactor(x^2 + 2*x + 5)", "(x + 1 - 2i) * (x + 1 + 2i)"},
      {"cfactor(x^2 + x + 1)", "(x + (1 - sqrt(3)*i)/2) * (x + (1 + sqrt(3)*i)/2)"},
      {"cfactor(2*x^2 - 2*x + 1)", "2 * (x - 0.5 - 0.5i) * (x - 0.5 + 0.5i)"},
      {"cfactor(x^4 + 1)",
       "(x - (sqrt(2) + sqrt(2)*i)/2) * (x - (sqrt(2) - sqrt(2)*i)/2) * (x + (sqrt(2) - sqrt(2)*i)/2) * "
       "(x + (sqrt(2) + sqrt(2)*i)/2)"},
      {"rfactor(x^4 + 1)", "(x^2 + sqrt(2)*x + 1) * (x^2 - sqrt(2)*x + 1)"},
      {"factor(x^3 - 8)", "(x - 2) * (x + (1 - sqrt(3)*i)) * (x + (1 + sqrt(3)*i))"},
  };
  expect_lines(cases);
}

TEST(Factor, WithoutExactModeRootsAreDecimals) {
  // One "≈" in front covers the whole product as soon as a root is rounded. x^2 - 4 has whole
  // roots and therefore stays unmarked.
  const LineCase cases[] = {
      {"rfactor(x^2 - 2)", "≈ (x - 1.4142) * (x + 1.4142)"},
      {"rfactor(x^4 + 1)", "≈ (x^2 + 1.4142*x + 1) * (x^2 - 1.4142*x + 1)"},
      {"rfactor(x^2 - 4)", "(x - 2) * (x + 2)"},
  };
  expect_lines(cases, settings_with_exact_mode(false));
}

TEST(Factor, ImaginaryCoefficientsMakeAComplexQuadratic) {
  // An imaginary coefficient limits the degree to two, so x^3 + i is refused although x^3 - 8
  // factors. Other names are no longer kept as symbols either: y must then have a value. A double
  // root is written as two equal factors here, not as a power.
  const LineCase cases[] = {
      {"factor(x + i)", "(x + i)"},
      {"factor(2*x + 2*i)", "2 * (x + i)"},
      {"factor(x^2 + 2*i*x - 1)", "(x + i) * (x + i)"},
      {"factor(i)", "i"},
      {"factor(3 + 2*i)", "3 + 2i"},
      {"factor(x^3 + i)",
       "Evaluation error: Expression is not a polynomial of supported degree in the specified variable"},
      {"factor(x^2 + y*i)", "Evaluation error: Unbound variable: y"},
  };
  expect_lines(cases);
}

TEST(Factor, SymbolicCoefficients) {
  // Names other than the variable act as coefficients. A shared number is taken out, as 2 is from
  // 4*y + 6*z, but the y shared by the terms of x^2*y + 2*x*y + y is not, and that sum comes back
  // unfactored. 2*x^2 + 3*x*y + y^2 splits because 2*x*y + x*y = 3*x*y. Terms with 1/x are handed
  // back, while sin(x) is an error.
  const LineCase cases[] = {
      {"factor(x^2 + 2*x*y + y^2)", "(x + y)^2"},
      {"factor(2*x^2 + 4*x*y + 2*y^2)", "2 * (x + y)^2"},
      {"factor(4*y + 6*z)", "2 * (2 * y + 3 * z)"},
      {"factor(x*y + x*z)", "x * y + x * z"},
      {"factor(x^4 + 2*x^3*y + x^2*y^2)", "x^2 * (x + y)^2"},
      {"factor(x^3 + 3*x^2*y + 3*x*y^2 + y^3)", "(x + y)^3"},
      {"factor(x^4 + 3*x^3*y + 3*x^2*y^2 + x*y^3)", "x * (x + y)^3"},
      {"factor(2*x^2 + 3*x*y + y^2)", "(2*x + y) * (x + y)"},
      {"factor(x^2*y + 2*x*y + y)", "x^2 * y + 2 * x * y + y"},
      {"factor(x^2 - y^2)", "(x + y) * (x - y)"},
      // A subtracted sum keeps its parentheses.
      {"factor(x^2 - 2*x*y + y^2 - z^2)", "(x - (y + z)) * (x - (y - z))"},
      {"factor(4*x^2 + 4*x*y + y^2)", "(2*x + y)^2"},
      {"factor(6*x^2 + 5*x*y + y^2)", "(2*x + y) * (3*x + y)"},
      {"factor(1/x + x)", "1 / x + x"},
      {"factor(x^2/2 + y)", "x^2 / 2 + y"},
      {"factor(sin(x)*y)", "Evaluation error: Expression contains non-polynomial terms"},
      {"factor((x + 1)", "Syntax error: Missing closing ')' in call to 'factor'"},
      {"factor(x^2 + 1, x, q, 1)", "Evaluation error: factor expects: factor(poly, [var], [domain])"},
  };
  expect_lines(cases);
}

TEST(Factor, ArgumentCounts) {
  // The message repeats the name as typed, capitals included. qfactor and rfactor take one
  // argument fewer than factor, since their domain is fixed.
  const LineCase cases[] = {
      {"factor()", "Evaluation error: factor expects: factor(poly, [var], [domain])"},
      {"factor(x, x, q, 1)", "Evaluation error: factor expects: factor(poly, [var], [domain])"},
      {"rfactor(1, 2, 3)", "Evaluation error: rfactor expects: rfactor(poly, [var])"},
      {"FACTOR_REAL(1, 2, 3)", "Evaluation error: FACTOR_REAL expects: FACTOR_REAL(poly, [var])"},
      {"qfactor()", "Evaluation error: qfactor expects: qfactor(poly, [var])"},
  };
  expect_lines(cases);
  // The factored form is a Text value, so its kind is checked as well as its wording.
  EXPECT_EQ(last_line_kind("factor(x^2 - 1)"), "Text");
}

TEST(Solve, DegreesOneAndTwo) {
  // A bare expression is taken as equal to zero, and "=" and "==" mean the same. Real roots come
  // in ascending order; for a conjugate pair the positive imaginary part comes first. A real
  // double root is listed once, but the complex quadratic in the last row lists -i twice. Naming z
  // leaves x without a value, which is an error.
  const LineCase cases[] = {
      {"solve(x^2 = 4)", "x = -2, x = 2"},
      {"solve(x^2 - 4)", "x = -2, x = 2"},
      {"solve(4 = x^2)", "x = -2, x = 2"},
      {"solve(x^2 - 5x + 6 = 0)", "x = 2, x = 3"},
      {"solve(2*x + 4 = 0)", "x = -2"},
      {"solve(x = 1/3)", "x = 1/3"},
      {"solve(x^2 - 2*x + 1 = 0)", "x = 1"},
      {"solve(x = x)", "all real numbers"},
      {"solve(x + 1 = x)", "no solution"},
      {"solve(x^2 + 1 = 0)", "x = i, x = -i"},
      {"solve(x^2 + 2*x + 5 = 0)", "x = -1 + 2i, x = -1 - 2i"},
      {"solve(x = 12345)", "x = 12,345"},
      {"solve(x == 2)", "x = 2"},
      {"solve(t^2 == 9, t)", "t = -3, t = 3"},
      {"solve(2*y = 6, y)", "y = 3"},
      {"solve(x^2 = 4, z)", "Evaluation error: Unbound variable: x"},
      {"solve(t^2 == 9)", "t = -3, t = 3"},
      {"solve(x = pi)", "x ≈ 3.1416"},
      {"solve(x^2 + 2*i*x - 1 = 0)", "x = -i, x = -i"},
  };
  expect_lines(cases);
}

TEST(Solve, NumbersIgnoreTheSheetsFormatSettings) {
  EngineConfig settings = engine_config_default();
  // Two decimals and a space as separator would give "12 345" and 1.41 if the sheet's format were
  // used; the expected texts keep a comma and four decimals.
  settings.decimal_places = 2;
  settings.thousands_separator = " ";
  const LineCase cases[] = {
      {"solve(x = 12345)", "x = 12,345"},
      {"solve(x = 1/3)", "x = 1/3"},
      {"solve(x^2 = 2)", "x ≈ -1.4142, x ≈ 1.4142"},
  };
  expect_lines(cases, settings);
}

TEST(Solve, HigherDegreesGiveAllTheirRoots) {
  // Real roots come first, ascending, then the conjugate pairs by ascending real part. The "≈" is
  // set per root, so x^3 - 2*x marks its two irrational roots but not 0. The triple root of (x -
  // 1)^3 appears once.
  const LineCase cases[] = {
      {"solve(x^3 = 8)", "x = 2, x ≈ -1 + 1.7321i, x ≈ -1 - 1.7321i"},
      {"solve(x^3 - x = 0)", "x = -1, x = 0, x = 1"},
      {"solve(x^3 - 2*x = 0)", "x ≈ -1.4142, x = 0, x ≈ 1.4142"},
      {"solve(x^3 = 2)", "x ≈ 1.2599, x ≈ -0.63 + 1.0911i, x ≈ -0.63 - 1.0911i"},
      {"solve(x^5 - x - 1 = 0)",
       "x ≈ 1.1673, x ≈ -0.7649 + 0.3525i, x ≈ -0.7649 - 0.3525i, x ≈ 0.1812 + 1.084i, x ≈ 0.1812 - 1.084i"},
      {"solve(x^3 - 3x + 1 = 0)", "x ≈ -1.8794, x ≈ 0.3473, x ≈ 1.5321"},
      {"solve(x^3 - 6x^2 + 11x - 6 = 0)", "x = 1, x = 2, x = 3"},
      {"solve(x^3 + x = 0)", "x = 0, x = i, x = -i"},
      {"solve((x - 1)^3 = 0)", "x = 1"},
      {"solve(x^4 - 5*x^2 + 4 = 0)", "x = -2, x = -1, x = 1, x = 2"},
      {"solve(x^4 + 1 = 0)",
       "x ≈ -0.7071 + 0.7071i, x ≈ -0.7071 - 0.7071i, x ≈ 0.7071 + 0.7071i, x ≈ 0.7071 - 0.7071i"},
  };
  expect_lines(cases);
}

TEST(Solve, WhatIsNoPolynomialOfASupportedDegreeFails) {
  constexpr const char* kUnsupported =
      "Evaluation error: Expression is not a polynomial of supported degree in the specified variable";
  // The cubic with an imaginary constant fails as it does in factor. In a = b = c the first "="
  // splits the equation and the second is left over as a trailing token.
  const LineCase cases[] = {
      {"solve(sin(x) = 0)", kUnsupported},
      {"solve(1/x = 2)", kUnsupported},
      {"solve(x^3 + i = 0)", kUnsupported},
      {"solve(a = b = c)", "Evaluation error: Unexpected trailing token in symbolic expression: '= b = c'"},
      {"solve()", "Evaluation error: solve expects: solve(equation, [var]) or solve(matrixA, matrixB)"},
      {"solve(1, 2, 3)",
       "Evaluation error: solve expects: solve(equation, [var]) or solve(matrixA, matrixB)"},
  };
  expect_lines(cases);
}

TEST(Solve, TwoMatricesAreALinearSystem) {
  // The rows of the first system are independent: 2/2 = 1 and 8/4 = 2.
  const LineCase cases[] = {
      {"A = [[2, 0], [0, 4]]\nb = [[2], [8]]\nsolve(A, b)", "[1; 2]"},
      // A matrix and a number are an equation and its variable: the bound A is refused there.
      {"A = [[2, 0], [0, 4]]\nsolve(A, 5)",
       "Evaluation error: Cannot use 'A' here: these arguments see only their unknown, so 'A' has no value "
       "in "
       "them (write its value instead)"},
  };
  expect_lines(cases);
}

TEST(SymbolicAlgebra, DiffExpandAndSimplify) {
  // The third argument of diff is the point of evaluation, not the order: 3 * 2^2 = 12. The
  // unknown hides a binding in the sheet, so x = 3 leaves 2 * x symbolic. Without a named
  // variable, derivative(y^2) differentiates by x and gives 0. Functions defined in the sheet are
  // not visible to the algebra.
  const LineCase cases[] = {
      {"diff(x^3)", "3 * x^2"},
      {"diff(x^3, x, 2)", "12"},
      {"derivative(1)", "0"},
      {"derivative(y^2)", "0"},
      {"diff(y^2, y)", "2 * y"},
      {"x = 3\ndiff(x^2)", "2 * x"},
      {"diff(x*y, x, 1)", "Evaluation error: Unbound variable: y"},
      {"diff(x, x, \"a\")", "Evaluation error: diff evaluation point must be a number"},
      {"f(t) = t^2\ndiff(f(x))", "Evaluation error: Unknown symbolic function: f"},
      {"diff()", "Evaluation error: diff expects: diff(expr, [var], [at_val])"},
      {"derivative(1, 2, 3, 4)", "Evaluation error: diff expects: diff(expr, [var], [at_val])"},
      // A sheet reads the word "a" as the name A.
      {"expand((a + b)^3)", "a^3 + b^3 + 3 * a^2 * b + 3 * a * b^2"},
      {"expand((x + 1)*(x - 1))", "x^2 - 1"},
      {"simplify(x + x)", "2 * x"},
      {"simplify(2*x/2 + 0)", "x"},
      {"expand(1, 2)", "Evaluation error: Function 'expand' expects 1 argument(s), got 2"},
  };
  expect_lines(cases);
  // With a point given, the derivative is a Number rather than an expression in text form.
  EXPECT_EQ(last_line_kind("diff(x^3, x, 2)"), "Number");
}

// A superscript after a function's name raises the call: "sin²(x)" is sin(x)^2, unless the name is
// bound in the sheet.
TEST(SymbolicAlgebra, ASuperscriptAfterAFunctionNamePowersItsCall) {
  // The angle is in degrees: sin(30) = 1/2, squared 1/4. With sin bound to 2, sin²(3) is the
  // product 2^2 * 3 = 12. For x²(x + 1) the product rule gives x^2 + 2*x*(x + 1).
  const test_support::BothModesCase cases[] = {
      {"diff(sin²(x))", "2 * sin(x) * cos(x)"},
      {"diff(cos³(x))", "-(3 * cos(x)^2 * sin(x))"},
      {"diff(sin(x)^2)", "2 * sin(x) * cos(x)"},
      {"sin²(30)", "1/4", "0.25"},
      {"ln²(e)", "1"},
      {"f(x) = sin²(x)\nf(90)", "1"},
      // A bound name and a variable of the algebra keep their own power.
      {"sin = 2\nsin²(3)", "12"},
      {"diff(x²(x + 1))", "x^2 + 2 * (x^2 + x)"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

// Builds the expected text of (x + 1)^n from the highest power down, so that the large case needs
// no literal. n = 5 gives coefficients 1, 5, 10, 10, 5, 1 and ends in "5 * x + 1".
std::string binomial_expansion(int n) {
  std::string text;
  // The middle coefficients of the 100th power have about 30 digits, far more than a 64-bit
  // integer holds.
  mpz_class coefficient = 1;
  for (int k = n; k >= 0; --k) {
    std::string term = coefficient == 1 ? "" : coefficient.get_str();
    if (k > 0)
      term += (term.empty() ? "" : " * ") + std::string("x") + (k > 1 ? "^" + std::to_string(k) : "");
    // A coefficient of 1 was left out above, so the constant term is still empty at k = 0 and
    // needs its 1 written.
    if (term.empty()) term = "1";
    text += (text.empty() ? "" : " + ") + term;
    // Steps from C(n, k) to C(n, k - 1). Multiplying before dividing keeps the division exact: for
    // n = 5 and k = 4, 5 * 4 / 2 = 10.
    coefficient = coefficient * k / (n - k + 1);
  }
  return text;
}

// Powers of sums multiply out whatever their exponent, within bounds on the terms and work; past
// them the line says so rather than handing the power back.
TEST(SymbolicAlgebra, ExpandMultipliesOutLargePowersOrSaysTheLimit) {
  const std::string too_large =
      "Evaluation error: Expansion too large: the result would pass 10,000 terms or 500,000 term products";
  // (x+1)^5000 would have 5,001 terms, within the term limit, so it is the bound on products that
  // stops it. Four names to the 200th power would give 1,373,701 terms. x^100000 is a single term
  // with nothing to multiply out and passes despite its exponent.
  const test_support::BothModesCase cases[] = {
      {"expand((x+1)^5)", binomial_expansion(5)}, {"expand((x+1)^100)", binomial_expansion(100)},
      {"expand((x+1)^5000)", too_large},          {"expand((x+1)^(10^30))", too_large},
      {"expand((x + y + z + w)^200)", too_large}, {"expand(x^100000)", "x^100000"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
