/*
 * Checks the text that the three printing functions produce for hand-built expression trees.
 * sym_display gives a spaced form with explicit operators, sym_pretty a compact one with Unicode
 * signs, and sym_value_text a numeric reading. The tests put trees beside their expected texts in
 * tables and compare them in a loop. On a mismatch the tree's structure is printed too, since two
 * different trees can yield the same text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// One table row: a tree and the exact text expected for it, spaces included.
struct TextCase {
  SymExpr expr;
  std::string text;
};

// Brackets depend on how operators bind and group. A sum to the right of a minus needs them, while
// powers group to the right: a^(b^c) prints as a^b^c but (a^b)^c keeps its brackets. Adding a
// negative term turns into a subtraction, so x + (-2 * y) reads "x - 2 * y". Negative zero loses
// its sign.
TEST(SymbolicDisplay, WritesOnlyTheParenthesesThatBindingNeeds) {
  const EngineConfig settings;
  const TextCase cases[] = {
      {minus(V("x"), plus(V("y"), V("z"))), "x - (y + z)"},
      {plus(V("x"), negate(plus(V("y"), V("z")))), "x - (y + z)"},
      {plus(V("x"), R(-1, 2)), "x - 1/2"},
      {plus(V("x"), times(R(-2), V("y"))), "x - 2 * y"},
      {plus(V("x"), F(-2.5)), "x - 2.5"},
      {plus(V("x"), times(F(-2.5), V("y"))), "x - 2.5 * y"},
      {power(negate(V("x")), R(2)), "(-x)^2"},
      {power(R(-3), V("x")), "(-3)^x"},
      {negate(power(V("x"), R(2))), "-(x^2)"},
      {over(times(V("a"), V("b")), times(V("c"), V("d"))), "a * b / (c * d)"},
      {power(power(V("a"), V("b")), V("c")), "(a^b)^c"},
      {power(V("a"), power(V("b"), V("c"))), "a^b^c"},
      {times(plus(V("x"), R(1)), minus(V("x"), R(1))), "(x + 1) * (x - 1)"},
      {plus(sine(V("x")), root(plus(V("x"), R(1)))), "sin(x) + sqrt(x + 1)"},
      {F(2.0), "2"},
      {F(-0.0), "0"},
      {negate(R(1, 2)), "-1/2"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_display(c.expr, 0, settings), c.text) << dump(c.expr);
  // The digits of these floats depend on the settings, so the expected text comes from
  // format_number instead of being spelled out here.
  EXPECT_EQ(sym_display(F(1e15), 0, settings), format_number(1e15, settings));
  EXPECT_EQ(sym_display(F(0.1), 0, settings), format_number(0.1, settings));
  // A second argument of 2 stands for surroundings that bind tighter than a sum, so the sum
  // brackets itself; the rows above pass 0 and get no outer brackets.
  EXPECT_EQ(sym_display(plus(V("x"), V("y")), 2, settings), "(x + y)");
}

// A fraction is a single number in the tree but contains a slash in the text. Unbracketed, x^1/2
// would read as (x^1)/2 and x / 1/2 as (x / 1) / 2. As a leading factor, 1/2 * x keeps its meaning
// without brackets.
TEST(SymbolicDisplay, BracketsFractionsWhereTheyWouldReadDifferently) {
  const EngineConfig settings;
  const TextCase cases[] = {
      {power(V("x"), R(1, 2)), "x^(1/2)"},   {power(R(1, 2), V("x")), "(1/2)^x"},
      {power(R(-1, 2), V("x")), "(-1/2)^x"}, {over(V("x"), R(1, 2)), "x / (1/2)"},
      {times(R(1, 2), V("x")), "1/2 * x"},   {power(V("x"), R(-1)), "x^-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_display(c.expr, 0, settings), c.text) << dump(c.expr);
}

// A rational coefficient is spread around the term: its numerator goes in front and its
// denominator behind, so 3/4 times x becomes 3x/4. Complex quotients are brought over one
// denominator: (1/2 - i)/3 is 1/6 - 2i/6, hence "(1 - 2i)/6". Products with function calls or
// powers fall back to the spaced form. NaN can sit in this table because texts are compared, not
// doubles.
TEST(SymbolicPretty, WritesCompactUnicodeForms) {
  const TextCase cases[] = {
      {times(R(3, 4), V("pi")), "3\u03c0/4"},
      {times(R(-1), root(R(3))), "-\u221a3"},
      {times(R(1, 2), plus(V("x"), R(1))), "(x + 1)/2"},
      {times(R(-1, 2), plus(V("x"), R(1))), "-(x + 1)/2"},
      {over(plus(R(3), times(R(4), V("i"))), R(5)), "(3 + 4i)/5"},
      {over(minus(R(1, 2), V("i")), R(3)), "(1 - 2i)/6"},
      {over(times(R(4), V("i")), R(5)), "4i/5"},
      {over(negate(times(R(3), V("i"))), R(4)), "-3i/4"},
      {over(times(R(3, 4), V("i")), R(5)), "3i/20"},
      {plus(V("x"), times(R(-2), V("y"))), "x - 2y"},
      {plus(V("x"), times(R(-1), V("y"))), "x - y"},
      {plus(V("x"), F(-2.5)), "x + -2.5"},
      {root(F(1e20)), "\u221a(100000000000000000000)"},
      {root(F(2.0)), "\u221a2"},
      {root(F(2.5)), "\u221a(2.5)"},
      {root(R(-3)), "\u221a-3"},
      {root(V("x")), "\u221a(x)"},
      {root(R(1, 2)), "\u221a(1/2)"},
      {times(R(2), V("x")), "2x"},
      {times(R(-3), V("x")), "-3x"},
      {times(R(1, 4), V("x")), "x/4"},
      {times(R(-1, 4), V("x")), "-x/4"},
      {times(R(-3, 4), V("x")), "-3x/4"},
      {times(R(3, 4), root(R(2))), "(3*\u221a2)/4"},
      {times(R(1, 4), root(R(2))), "\u221a2/4"},
      {times(root(R(2)), V("x")), "\u221a2*x"},
      {times(R(2), sine(V("x"))), "2 * sin(x)"},
      {times(R(1, 2), power(V("x"), R(2))), "1/2 * x^2"},
      {over(plus(V("x"), R(1)), V("y")), "(x + 1)/y"},
      {over(V("x"), plus(V("y"), R(1))), "x/(y + 1)"},
      {over(sine(V("x")), R(2)), "sin(x)/2"},
      {V("pi"), "\u03c0"},
      {F(0.1), "0.1"},
      {F(1e20), "100000000000000000000"},
      {F(1.5e-7), "0.00000015"},
      {F(INFINITY), "inf"},
      {F(-INFINITY), "-inf"},
      {F(NAN), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_pretty(c.expr, 0), c.text) << dump(c.expr);
}

// A product written without a sign, such as 2x, still has to act as one operand. Without brackets
// 2x^2 would square x alone, and 1/2x could be read as half of x.
TEST(SymbolicPretty, BracketsCompactProductsWhereTheyWouldReadDifferently) {
  const TextCase cases[] = {
      {power(times(R(2), V("x")), R(2)), "(2x)^2"}, {over(R(1), times(R(2), V("x"))), "1/(2x)"},
      {power(V("x"), R(1, 2)), "x^(1/2)"},          {power(R(1, 2), V("x")), "(1/2)^x"},
      {over(R(1), power(R(2), V("x"))), "1/(2^x)"}, {power(times(R(3), root(R(2))), V("x")), "(3\u221a2)^x"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_pretty(c.expr, 0), c.text) << dump(c.expr);
}

// A minus sign in front of a power applies to the whole power, so a negative base needs brackets
// to keep (-3)^(1/2) apart from -(3^(1/2)). A negative exponent is unambiguous and stays bare, as
// in x^-2.
TEST(SymbolicPretty, BracketsANegativeBase) {
  const TextCase cases[] = {
      {power(negate(V("pi")), R(1, 2)), "(-π)^(1/2)"},
      {power(R(-3), R(1, 2)), "(-3)^(1/2)"},
      {power(F(-2.5), V("x")), "(-2.5)^x"},
      {power(times(R(-2), V("x")), R(3)), "(-2x)^3"},
      {power(R(-1, 2), V("x")), "(-1/2)^x"},
      {negate(power(V("pi"), R(1, 2))), "-(π^(1/2))"},
      {power(V("x"), R(-2)), "x^-2"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_pretty(c.expr, 0), c.text) << dump(c.expr);
}

TEST(SymbolicValueText, ShowsTheNumericReading) {
  const EngineConfig settings;
  const TextCase cases[] = {
      {root(R(2)), "\u2248 " + format_number(1.4142135623730951, settings)},
      {plus(V("x"), R(1)), "x + 1"},
      {times(R(2), V("i")), "2i"},
      {root(R(4)), "2"},
      {plus(R(3), times(R(4), V("i"))), "3 + 4i"},
      {minus(R(1, 2), V("i")), "0.5 - i"},
      {negate(V("i")), "-i"},
      {V("i"), "i"},
      {F(2.0), "2"},
      {F(2.5), format_number(2.5, settings)},
      {R(7), "7"},
      {R(1, 3), "\u2248 0.3333"},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_value_text(c.expr, settings), c.text) << dump(c.expr);
}

}  // namespace
}  // namespace kiv
