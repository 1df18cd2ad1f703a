/*
 * Checks which kind of statement a whole line becomes: a comment, piecewise arm, definition,
 * assignment, plot, date span or aggregate, or else a plain expression. Many rows are near
 * neighbours that must part ways, such as "f(x) = x^2" and "f(x) == 3", so a change to one form's
 * trigger tends to show up in another test. Nearly all go through expect_parses; one calls
 * parse_line directly.
 */
#include <gtest/gtest.h>

#include "expr_dump.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

// Stray characters such as "@" are skipped, so a line of them counts as empty and a comment after
// one is still found. A comment behind an expression leaves no trace in the tree.
TEST(StatementForms, LinesWithNothingToEvaluate) {
  expect_parses({
      {"", "Empty"},
      {"   ", "Empty"},
      {"@ @", "Empty"},
      {"# note", "Comment(# note)"},
      {"// slash", "Comment(// slash)"},
      {"@ # after a stray character", "Comment(# after a stray character)"},
      {"5 + 3 // eight", "Add(5, 3)"},
  });
}

// Builds the parser without the tokenizer, so parse_line has to cope with a token list that has no
// first element.
TEST(StatementForms, NoTokensAtAllIsAnEmptyStatement) {
  Parser parser({});
  Result<Expr> statement = parse_line(parser);
  ASSERT_TRUE(statement.ok());
  EXPECT_EQ(dump(*statement), "Empty");
}

// "otherwise" in place of a condition gives an arm with none, the same shape as "| 5". After a
// condition it ends the arm, and the n behind it is dropped.
TEST(StatementForms, PiecewiseArms) {
  expect_parses({
      {"| x when x > 0", "Arm(x, Gt(x, 0))"},
      {"| 0 otherwise", "Arm(0)"},
      {"| 5", "Arm(5)"},
      {"| x when z otherwise n", "Arm(x, z)"},
  });
}

// Parameters may be parted by commas or just spaces, and the body may follow "=" or ":". The
// article "a", the aggregate word "total" and the known function sin can all be used as names
// here.
TEST(StatementForms, FunctionDefinitions) {
  expect_parses({
      {"f(x) = x^2", "Def(f, [x], Pow(x, 2))"},
      {"f(x, z) = x*z", "Def(f, [x, z], Mul(x, z))"},
      {"f(x z) = x*z", "Def(f, [x, z], Mul(x, z))"},
      {"f() = 5", "Def(f, [], 5)"},
      {"f(x): x + 1", "Def(f, [x], Add(x, 1))"},
      {"a(x) = 2*x", "Def(a, [x], Mul(2, x))"},
      {"f(a) = a", "Def(f, [a], a)"},
      {"f(x, total) = 1", "Def(f, [x, total], 1)"},
      {"sin(x) = 0.5", "Def(sin, [x], 1/2)"},
  });
}

// If holds the value, the condition and the alternative, in that order. The condition stays inside
// the Def, so parentheses around the body change nothing.
TEST(StatementForms, FunctionBodyTakesItsCondition) {
  expect_parses({
      {"f(x) = x when x > 0 otherwise 0", "Def(f, [x], If(x, Gt(x, 0), 0))"},
      {"f(x) = (x when x > 0 otherwise 0)", "Def(f, [x], If(x, Gt(x, 0), 0))"},
  });
}

// Over holds the start, the step and the bound. The 10000 in the Until row is not in the input;
// the parser supplies it. A recurrence cut off after "then" still gives a definition, with an
// Incomplete body instead of an error.
TEST(StatementForms, FunctionBodyTakesItsRecurrence) {
  expect_parses({
      {"s(n) = 1 then prior * 2 over n", "Def(s, [n], Over(1, Mul(prior, 2), n))"},
      {"s(n) = 1 then prior + 1 until prior > n",
       "Def(s, [n], Until(1, Add(prior, 1), Gt(prior, n), 10000))"},
      {"s(n) = 1 then", "Def(s, [n], Incomplete)"},
  });
}

// A call followed by a single "=" is committed to being a definition. That is why f(2) = 4 fails
// in its parameter list and does not turn into an Equation, as "2 = x" does.
TEST(StatementForms, CallsThatAreNoDefinitions) {
  expect_parses({
      {"f(x) == 3", "Eq(call(f, x), 3)"},
      {"f(x)", "call(f, x)"},
      {"f(2) = 4", "syntax: Missing closing ')' in definition of function 'f'"},
      {"f(g(x)) = 1", "syntax: Missing closing ')' in definition of function 'f'"},
  });
}

// Assignments nest to the right, so x = z = 3 gives z its value inside the assignment of x. Units,
// dice literals and coin words can be bound too. A missing value becomes Empty, not an error.
TEST(StatementForms, Assignments) {
  expect_parses({
      {"x = 5", "Assign(x, 5)"},
      {"x: 5", "Assign(x, 5)"},
      {"m = 5", "Assign(m, 5)"},
      {"d20 = 7", "Assign(d20, 7)"},
      {"heads = 1", "Assign(heads, 1)"},
      {"a = 3", "Assign(a, 3)"},
      {"x = z = 3", "Assign(x, Assign(z, 3))"},
      {"x =", "Assign(x, Empty)"},
      {"2 = x", "Equation(2, x)"},
  });
}

// With a colon the aggregate word stays a plain name, and the ": 5" is passed over.
TEST(StatementForms, AggregateWordsBindOnlyWithEquals) {
  expect_parses({
      {"total = 5", "Assign(total, 5)"},
      {"Sum = 4", "Assign(Sum, 4)"},
      {"total: 5", "total"},
  });
}

// The dump shows the main expression, the further ones in brackets, the range and the definition,
// with "-" for a part that is absent. A definition in first place is split: its body is plotted
// and the whole of it is kept under def. One in a later place stays whole in the list. A bound
// that is no plain number, like n, is left open.
TEST(StatementForms, Plots) {
  expect_parses({
      {"plot sin(x)", "Plot(call(sin, x); []; -..-; def=-)"},
      {"plot sin(x), cos(x) from 0 to 2", "Plot(call(sin, x); [call(cos, x)]; 0..2; def=-)"},
      {"plot f(x) = x^2 from -2 to 2", "Plot(Pow(x, 2); []; -2..2; def=Def(f, [x], Pow(x, 2)))"},
      {"plot z = 2*x", "Plot(Mul(2, x); []; -..-; def=Assign(z, Mul(2, x)))"},
      {"plot x, f(x) = 1", "Plot(x; [Def(f, [x], 1)]; -..-; def=-)"},
      // Inside a plot item a name written right after a number multiplies it.
      {"plot 3x", "Plot(Mul(3, x); []; -..-; def=-)"},
      {"plot y = 2x", "Plot(Mul(2, x); []; -..-; def=Assign(y, Mul(2, x)))"},
      {"plot x^2, 2x from -3 to 3", "Plot(Pow(x, 2); [Mul(2, x)]; -3..3; def=-)"},
      {"plot 3*x", "Plot(Mul(3, x); []; -..-; def=-)"},
      {"plot x from 0 to n", "Plot(x; []; 0..-; def=-)"},
      {"plot x^2 from -2", "Plot(Pow(x, 2); []; -2..-; def=-)"},
  });
}

// Plain "plot" also gives Plot3d for sphere, for torus(2, 1), for a definition with two parameters
// and for x*z with two ranges. After plot3d a single range serves both axes, so -1 to 1 appears
// twice.
TEST(StatementForms, ThreeDimensionalPlots) {
  expect_parses({
      {"plot3d x*z", "Plot3d(Mul(x, z); []; -..-, -..-; def=-)"},
      {"plot sphere", "Plot3d(sphere; []; -..-, -..-; def=-)"},
      {"plot torus(2, 1)", "Plot3d(call(torus, 2, 1); []; -..-, -..-; def=-)"},
      // A call of two arguments is a surface or a curve by what answers it, known only when evaluated.
      {"plot max(x, 1) from 0 to 3", "Plot(call(max, x, 1); []; 0..3; def=-)"},
      {"plot g(x, z) = x*z", "Plot3d(Mul(x, z); []; -..-, -..-; def=Def(g, [x, z], Mul(x, z)))"},
      {"plot x*z from 0 to 1, 0 to 2", "Plot3d(Mul(x, z); []; 0..1, 0..2; def=-)"},
      {"plot x*z from 0 to 1, from -1 to 2", "Plot3d(Mul(x, z); []; 0..1, -1..2; def=-)"},
      {"plot3d x*z from -1 to 1", "Plot3d(Mul(x, z); []; -1..1, -1..1; def=-)"},
      // "3d" after plot reads as three days to the tokenizer; here it is the 3-D word.
      {"plot 3d x*z", "Plot3d(Mul(x, z); []; -..-, -..-; def=-)"},
      {"plot 3D x*z", "Plot3d(Mul(x, z); []; -..-, -..-; def=-)"},
  });
}

// Commas without an expression count as nothing to plot. A faulty later item fails the whole line,
// even though sin(x) before it is complete.
TEST(StatementForms, PlotErrors) {
  expect_parses({
      {"plot", "syntax: Expected expression to plot"},
      {"plot from 0 to 1", "syntax: Expected expression to plot"},
      {"plot , ,", "syntax: Expected expression to plot"},
      {"plot sin(x), 2 +", "syntax: Expected a value after '+'"},
      {"plot x from", "syntax: Expected a value after 'from'"},
  });
}

// The operands change places: "what % of 80 is 20" asks for 20 as a part of 80, so 20 comes first.
// "what is" before an expression adds nothing to the tree.
TEST(StatementForms, PercentQuestions) {
  expect_parses({
      {"what % of 80 is 20", "AsPercentOf(20, 80)"},
      {"what percent of 80 is 20", "AsPercentOf(20, 80)"},
      {"what is 6 * 7", "Mul(6, 7)"},
      {"what % of 80", "syntax: Expected a value after '80'"},
  });
}

// Without a unit the span is counted in days. Asking for percent turns the same from-to form into
// a PercentChange that keeps the written order, old value first.
TEST(StatementForms, FromToSpans) {
  expect_parses({
      {"from 2024-01-01 to 2024-03-01", "Between(days, date(2024-01-01), date(2024-03-01))"},
      {"from 2024-01-01 to 2024-03-01 in weeks", "Between(weeks, date(2024-01-01), date(2024-03-01))"},
      {"from 50 to 75 in %", "PercentChange(50, 75)"},
      {"from 50 to 75 as a percent", "PercentChange(50, 75)"},
  });
}

// The word missing from the error depends on the opening: "between" waits for And, "from" waits
// for To.
TEST(StatementForms, DateDifferences) {
  expect_parses({
      {"days between 2024-01-01 and 2024-02-01", "Between(days, date(2024-01-01), date(2024-02-01))"},
      {"between 2024-01-01 and 2024-02-01", "Between(days, date(2024-01-01), date(2024-02-01))"},
      {"weeks between 2024-01-01 and 2024-03-01", "Between(weeks, date(2024-01-01), date(2024-03-01))"},
      {"hours from now to tomorrow", "Between(hours, now, tomorrow)"},
      {"days between 2024-01-01", "syntax: Expected 'And' between dates in date expression"},
      {"hours from now", "syntax: Expected 'To' between dates in date expression"},
  });
}

// A whole line made of an aggregate word becomes an Aggregate, with a positive number after it as
// an argument.
TEST(StatementForms, AggregateLines) {
  expect_parses({
      {"sum", "Aggregate(Sum)"},
      {"total", "Aggregate(Sum)"},
      {"average 3", "Aggregate(Average, 3)"},
      {"durchschnitt 3", "Aggregate(Average, 3)"},
      {"grand total", "Aggregate(GrandTotal)"},
      {"count", "Aggregate(Count)"},
  });
}

// The same words are ordinary names or calls once the line holds more. "sum 3 + 1" gives up the
// aggregate form and reads as the name sum alone; 0 is not accepted as a count, and "grand total"
// takes none.
TEST(StatementForms, AggregateWordsInExpressions) {
  expect_parses({
      {"sum(1, 2, 3)", "call(sum, 1, 2, 3)"},
      {"sum 3 + 1", "sum"},
      {"sum 0", "sum"},
      {"grand total 2", "grand total"},
      {"max + 1", "Add(max, 1)"},
  });
}

}  // namespace
}  // namespace kiv::test
