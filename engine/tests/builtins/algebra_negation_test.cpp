#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// Where a line is algebra (the arguments of the symbolic, calculus and equation built-ins, and an
// equation line) a minus sign negates the power after it, as in every algebra text.
TEST(AlgebraNegation, AMinusBeforeAPowerNegatesThePower) {
  const LineCase cases[] = {
      {"integral(exp(-x^2), -3, 3)", "≈ 1.7724"},
      {"solve(-x^2 + 4 = 0)", "x = -2, x = 2"},
      {"-x^2 + 4 = 0", "x = -2, x = 2"},
      {"factor(-x^2 + 1)", "-1 * (x - 1) * (x + 1)"},
      {"root(-x^2 + 2, 0, 2)", "≈ 1.4142"},
      {"diff(-x^3)", "-(3 * x^2)"},
      {"diff(-x^2, x, 3)", "-6"},
      {"expand(-x^2*3)", "-(3 * x^2)"},
      {"simplify(-x^2 + x^2)", "0"},
      {"solve(-2^2 = x)", "x = -4"},
      // Brackets say otherwise.
      {"expand((-x)^2)", "x^2"},
      {"solve((-x)^2 - 4 = 0)", "x = -2, x = 2"},
      {"integral((-x)^2, 0, 1)", "≈ 0.3333"},
  };
  expect_lines(cases);
}

// On every line a minus before a power of a name, a call or a bracket negates the power; a literal
// keeps its sign.
TEST(AlgebraNegation, PlainLinesNegateThePowerOfANameACallOrABracket) {
  const LineCase cases[] = {
      {"-2^2", "4"},
      {"-(2)^2", "-4"},
      {"-(2^2)", "-4"},
      {"x = 3\n-x^2", "-9"},
      {"x = 3\n-x^2 + 10", "1"},
      {"x = 3\n(-x)^2", "9"},
      {"x = 3\n2^-x^2", "1/512"},
      {"-sqrt(4)^2", "-4"},
      {"f(x) = -x^2\nf(3)", "-9"},
      {"f(x) = exp(-x^2)\nf(2)", "≈ 0.0183"},
      {"g(t) = e^(-t^2)\ng(0)", "1"},
  };
  expect_lines(cases);
}

// A printed result reads back as the value it is: a negative base is bracketed.
TEST(AlgebraNegation, PrintedPowersOfNegativesReadBack) {
  const LineCase cases[] = {
      {"diff((-x)^3)", "-(3 * (-x)^2)"},
      {"simplify((-x)^3)", "(-x)^3"},
      {"simplify(-(x^3))", "-(x^3)"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
