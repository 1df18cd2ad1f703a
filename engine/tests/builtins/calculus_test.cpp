/*
 * Runs short sheets through the engine and checks what the last line gives for numeric integrals,
 * root finding, differential equations and derivatives at a point. Earlier lines of a sheet, split
 * by \n, define the functions and variables that the last line uses. Accuracy is checked on the
 * raw double through number_of, shown text and error messages through LineCase tables given to
 * expect_lines, and solved equations on the plot that plot_in takes out of the value. The closing
 * tests check that sampling a function many times leaves the sheet's variables and later lines
 * unaffected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/values/numeric_views.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_value;
using test_support::LineCase;

// The number a sheet's last line holds; NaN when it holds none.
double number_of(const char* sheet) {
  // NaN equals nothing, itself included, so a sheet that ends in an error or in a value of another
  // kind fails each comparison below, even one between two calls of this helper.
  std::optional<Value> value = last_line_value(sheet);
  if (!value || !value->is<Value::Number>()) return std::nan("");
  return value->as<Value::Number>().value();
}

// The pointer leads into the optional passed in, so callers keep that optional in a named
// variable; with a temporary it would dangle after the statement. Null stands both for no value
// and for a value that is no plot.
const Value::Plot* plot_in(const std::optional<Value>& value) {
  return value ? value->get_if<Value::Plot>() : nullptr;
}

TEST(Integrals, SmoothIntegrandsComeOutToTheirLastDigits) {
  EXPECT_DOUBLE_EQ(number_of("integral(x^2, 0, 1)"), 1.0 / 3);
  // Swapped bounds negate the result, they are not sorted.
  EXPECT_DOUBLE_EQ(number_of("integral(x^2, 1, 0)"), -1.0 / 3);
  EXPECT_EQ(number_of("integral(x^2, 2, 2)"), 0.0);
  EXPECT_NEAR(number_of("f(t) = t^2\nintegral(f, 0, 1)"), 1.0 / 3, 1e-15);
  EXPECT_NEAR(number_of("integral(sin, 0, pi)"), 2, 1e-12);
  // A built-in named as the integrand is found in any letter case, and both spellings must give
  // the same double.
  EXPECT_EQ(number_of("integral(SIN, 0, pi)"), number_of("integral(sin, 0, pi)"));
  EXPECT_NEAR(number_of("integral(exp, 0, 1)"), std::exp(1.0) - 1, 1e-12);
  EXPECT_NEAR(number_of("integral(sqrt, 0, 1)"), 2.0 / 3, 1e-10);
  EXPECT_NEAR(number_of("integral(1/(1+x^2), 0, 1)"), std::atan(1.0), 1e-12);
  // The integral of sin(x)/x from 0 to 100 is 1.5622254668890563. The part from 0 to 1e-6, where
  // the integrand is almost 1, is about 1e-6 and is taken off.
  EXPECT_NEAR(number_of("integral(sin(x)/x, 0.000001, 100)"), 1.5622254668890563 - 1e-6, 1e-9);
  // ln(1) - ln(1e-9) = 9 ln(10), about 20.7233, nearly all of it gathered close to the lower
  // bound.
  EXPECT_NEAR(number_of("integral(1/x, 1e-9, 1)"), 9 * std::log(10.0), 1e-8);
  EXPECT_NEAR(number_of("integral(cos(100*x), 0, 1)"), std::sin(100.0) / 100, 1e-12);
}

TEST(Integrals, ReachTheirToleranceOrSaySo) {
  // The expected digits follow from closed forms: 1/sqrt(x) from 1e-9 to 1 gives 2 - 2*sqrt(1e-9)
  // = 1.99994, shown as 1.9999, and cos(100*x) gives sin(100)/100 = -0.00506. The 1e-13 added to
  // sin(x) would leave about 6.3e-13 over a width of 2*pi. sin(1000*x) swings through some 1600
  // periods on [0, 10], and floor(777*u) jumps at multiples of 1/777, so both end in the
  // convergence error instead of a doubtful number.
  const LineCase cases[] = {
      {"integral(sin(x)/x, 0.000001, 100)", "≈ 1.5622"},
      {"integral(cos(100*x), 0, 1)", "≈ -0.0051"},
      {"integral(1/x, 1e-9, 1)", "≈ 20.7233"},
      {"integral(exp(-x), 0, 1000)", "≈ 1"},
      // A sum of samples is as sure as its error; an interval of no width has no integral, exactly.
      {"integral(3x, 0, 1)", "≈ 1.5"},
      {"integral(x^2, 2, 2)", "0"},
      {"integral(1/sqrt(x), 0.000000001, 1)", "≈ 1.9999"},
      // What cancels to nothing beside the size of the integrand is nothing, not rounding noise, and
      // no more sure than that noise.
      {"integral(sin(x), -pi, pi)", "≈ 0"},
      {"integral(cos(x), 0, pi)", "≈ 0"},
      // A remainder too small to tell from rounding is no answer.
      {"integral(sin(x) + 1e-13, -pi, pi)", "Evaluation error: Integral did not converge"},
      {"integral(sin(1000*x), 0, 10)", "Evaluation error: Integral did not converge"},
      {"g(u) = floor(777*u)\nintegral(g, 0, 1)", "Evaluation error: Integral did not converge"},
  };
  expect_lines(cases);
}

TEST(Roots, NarrowToTheScaleOfTheRootNotToAFixedWidth) {
  // A bracket narrowed only to a fixed width such as 1e-12 could not tell 1e-20 from 0, so the
  // width has to shrink with the root.
  const LineCase cases[] = {
      {"root(x^3 - 1e-9, 0, 1)", "0.001"},
      {"root(x^3 - 1e-9, -1, 1)", "0.001"},
      {"root(x - 1e-20, 0, 1)", "1.0000e-20"},
      {"root(x, -1, 1)", "0"},
  };
  expect_lines(cases);
  EXPECT_NEAR(number_of("root(x^3 - 1e-9, 0, 1)"), 0.001, 1e-15);
  // The function stays below 1e-12 in size on the whole interval, so stopping at a small function
  // value would accept almost any point; only narrowing x itself gets within 1e-14 of 0.3.
  EXPECT_NEAR(number_of("root(1e-12*(x - 0.3), 0, 1)"), 0.3, 1e-14);
}

TEST(Integrals, FailWithTheirOwnMessages) {
  // The wording depends on where a name stands: an unknown name inside the integrand is an unbound
  // variable, while one in a bound, such as q, is an undefined variable of the sheet. A function
  // without parameters cannot serve as integrand, so g is then reported as unbound. Bounds do read
  // the sheet, which is how the text in d reaches the check for a number.
  const LineCase cases[] = {
      {"f = 3\nintegral(f, 0, 1)",
       "Evaluation error: Cannot use 'f' here: these arguments see only their unknown, so 'f' has no value "
       "in "
       "them (write its value instead)"},
      {"g() = 3\nintegral(g, 0, 1)", "Evaluation error: Unbound variable: g"},
      {"integral(ln, 0, 1)", "Evaluation error: ln requires positive x"},
      {"integral(sqrt, -1, 1)", "Evaluation error: sqrt requires non-negative x"},
      {"integral(y^2, 0, 1)", "Evaluation error: Unbound variable: y"},
      {"d = \"text\"\nintegral(x^2, 0, d)", "Evaluation error: integral upper bound must be a number"},
      {"integral(x^2, \"a\", 1)", "Evaluation error: integral lower bound must be a number"},
      {"integral(x^2, 0)", "Evaluation error: Function 'integral' expects 3 argument(s), got 2"},
      {"integral(x^2, 0, q)", "Undefined variable: 'q'"},
      {"integral(x > 1, 0, 1)", "Evaluation error: Unknown integrand function: 'x > 1'"},
      {"root(x > 1, 0, 1)", "Evaluation error: Unknown function for root finding: 'x > 1'"},
      {"f(t) = \"text\"\nintegral(f, 0, 1)", "Evaluation error: Integrand must evaluate to a number"},
  };
  expect_lines(cases);
}

TEST(Integrals, NonFiniteSamplesAndBoundsFailLikeGuardedMaths) {
  // The way a sample fails decides the message. x^0.5 at a negative x gives NaN, whereas a user
  // function calling sqrt there gives a value that is not a plain number. In 0 * exp(exp(t)) the
  // inner overflow is reported, although multiplying by 0 might seem to hide it. The bound 1e400
  // is beyond the largest double, about 1.8e308.
  const LineCase cases[] = {
      {"integral(1/x, -1, 1)", "Cannot divide by zero"},
      {"f(t) = 1/t\nintegral(f, 0, 1)", "Cannot divide by zero"},
      // A NaN or an infinity at one point never turns into a number.
      {"integral(x^0.5, -1, 1)", "Evaluation error: Result is undefined (NaN)"},
      {"integral(x^(-1), 0, 1)", "Mathematical overflow occurred"},
      {"f(t) = exp(t)\nintegral(f, 0, 1000)", "Mathematical overflow occurred"},
      {"f(t) = 0 * exp(exp(t))\nintegral(f, 0, 1000)", "Mathematical overflow occurred"},
      {"root(x^(-1) - 1, 0, 2)", "Mathematical overflow occurred"},
      {"root(x^0.5 - 1, -1, 2)", "Evaluation error: Result is undefined (NaN)"},
      {"f(t) = sqrt(t)\nintegral(f, -1, 1)", "Evaluation error: Integrand must evaluate to a number"},
      {"integral(x, 0, 1e400)", "Mathematical overflow occurred"},
  };
  expect_lines(cases);
}

TEST(Roots, FindZerosByScanAndBrent) {
  EXPECT_NEAR(number_of("root(x^2 - 2, 0, 2)"), std::sqrt(2.0), 1e-7);
  EXPECT_NEAR(number_of("root(cos, 0, 3)"), M_PI / 2, 1e-7);
  EXPECT_NEAR(number_of("root(cos(x) - x, 0, 1)"), 0.7390851332151607, 1e-7);
  // The function is 5 at both ends, so the ends alone show no change of sign. The scan has to look
  // inside the interval, and of the two zeros -2 and 2 the leftmost is the answer.
  EXPECT_NEAR(number_of("root(x^2 - 4, -3, 3)"), -2, 1e-7);
  EXPECT_NEAR(number_of("fzero(x^2 - 4, -3, 3)"), -2, 1e-7);
  // The zero lies on the bound itself and comes back exactly.
  EXPECT_EQ(number_of("root(x, 0, 1)"), 0.0);
  EXPECT_NEAR(number_of("h(s) = s^3 - 8\nroot(h, 0, 5)"), 2, 1e-7);
}

TEST(Roots, FailWithTheirOwnMessages) {
  // x^2 + 1 is 2 at both ends and never reaches zero, so there is no bracket to narrow. fzero
  // shares the bound messages of root, which say root, but a wrong argument count quotes the name
  // as typed.
  const LineCase cases[] = {
      {"root(x^2 + 1, -1, 1)",
       "Evaluation error: Root finding error: f(a)=2 and f(b)=2 do not bracket a zero on [-1, 1]"},
      {"root(tan, 3, 4)", "Evaluation error: Unbound variable: tan"},
      {"root(x, \"a\", 1)", "Evaluation error: root lower bound must be a number"},
      {"fzero(x, 0, \"b\")", "Evaluation error: root upper bound must be a number"},
      {"f(t) = \"t\"\nroot(f, 0, 1)", "Evaluation error: Function must evaluate to a number"},
      {"root(1/x - 1, 0, 2)", "Cannot divide by zero"},
      {"fzero(1)", "Evaluation error: Function 'fzero' expects 3 argument(s), got 1"},
  };
  expect_lines(cases);
}

TEST(Odes, SolveUserFunctionsIntoPlots) {
  std::optional<Value> decay = last_line_value("g(t, y) = -y\node(g, 1, 0, 1)");
  const Value::Plot* plot = plot_in(decay);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->label, "ode(g, y0=1)");
  ASSERT_EQ(plot->xs.size(), 61u);
  // The 61 points make 60 steps of 1/60, and the last x carries the rounding of those steps. x_max
  // below is still exactly 1, so it must not be taken from the last point.
  EXPECT_EQ(plot->xs.back(), 1.0000000000000013);
  EXPECT_NEAR(plot->ys.back(), std::exp(-1.0), 1e-9);
  ASSERT_EQ(plot->series.size(), 1u);
  EXPECT_EQ(plot->series[0].name, "ode g");
  EXPECT_EQ(plot->series[0].values, plot->ys);
  EXPECT_EQ(plot->x_min, 0);
  EXPECT_EQ(plot->x_max, 1);
  EXPECT_EQ(plot->y_max, 1);
  // The solution falls all the way, so its lowest value is the last one and its highest, 1, is the
  // start.
  EXPECT_EQ(plot->y_min, plot->ys.back());

  // A function of one parameter receives y, not t: y' = y grows to e at t = 1, whereas y' = t
  // would end at 1.5.
  std::optional<Value> growth_value = last_line_value("g(y) = y\node45(g, 1, 0, 1)");
  const Value::Plot* growth = plot_in(growth_value);
  ASSERT_NE(growth, nullptr);
  EXPECT_NEAR(growth->ys.back(), std::exp(1.0), 1e-8);

  // With two parameters the first is t: y' = t from 0 gives t^2/2, which is 2 at t = 2.
  std::optional<Value> ramp_value = last_line_value("g(t, y) = t\node(g, 0, 0, 2)");
  const Value::Plot* ramp = plot_in(ramp_value);
  ASSERT_NE(ramp, nullptr);
  EXPECT_NEAR(ramp->ys.back(), 2, 1e-12);

  // Solving from t = 2 down to 0 gives 1 + (0 - 4)/2 = -1. x_min and x_max hold the start and the
  // end in the order given, so here x_min is the larger.
  std::optional<Value> backwards_value = last_line_value("g(t, y) = t\node(g, 1, 2, 0)");
  const Value::Plot* backwards = plot_in(backwards_value);
  ASSERT_NE(backwards, nullptr);
  EXPECT_EQ(backwards->x_min, 2);
  EXPECT_EQ(backwards->x_max, 0);
  EXPECT_NEAR(backwards->ys.back(), -1, 1e-12);

  // An interval of no width still yields all 61 points, each at the initial value.
  std::optional<Value> still_value = last_line_value("g(t, y) = t\node(g, 2.5, 3, 3)");
  const Value::Plot* still = plot_in(still_value);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->label, "ode(g, y0=2.5)");
  EXPECT_EQ(still->ys, std::vector<double>(61, 2.5));
}

// A name that is no user function stands for y' = -y: the decay from 1 ends near 1/e at t = 1.
TEST(Odes, ANameWithoutAFunctionSolvesTheDecay) {
  // In the last sheet y is a variable holding 3 and not a function, so the name still selects the
  // decay and the 3 plays no part.
  for (const char* sheet : {"ode(y, 1, 0, 1)", "ODE45(decay, 1, 0, 1)", "y = 3\node(y, 1, 0, 1)"}) {
    std::optional<Value> value = last_line_value(sheet);
    const Value::Plot* plot = plot_in(value);
    ASSERT_NE(plot, nullptr) << sheet;
    ASSERT_EQ(plot->xs.size(), 61u) << sheet;
    EXPECT_NEAR(plot->xs.back(), 1, 1e-12) << sheet;
    EXPECT_NEAR(plot->ys.back(), 0.3679, 5e-5) << sheet;
    EXPECT_NEAR(plot->ys.back(), std::exp(-1.0), 1e-9) << sheet;
  }
  std::optional<Value> value = last_line_value("ode(y, 1, 0, 1)");
  const Value::Plot* plot = plot_in(value);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->label, "ode(y, y0=1)");
  ASSERT_EQ(plot->series.size(), 1u);
  EXPECT_EQ(plot->series[0].name, "ode y");
  EXPECT_EQ(plot->x_min, 0);
  EXPECT_EQ(plot->x_max, 1);
}

TEST(Odes, NeedAFunctionOrANameAndFiniteValues) {
  // Only a bare name can stand for the decay; an expression is refused and quoted with the
  // engine's own spacing, 2*y as 2 * y. The solution of y' = y^2 from 1 is 1/(1 - t), which grows
  // without bound as t nears 1, long before the end at 1e6.
  const LineCase cases[] = {
      {"ode(-y, 1, 0, 1)", "Evaluation error: Unknown ODE function: '-y'"},
      {"ode(2*y, 1, 0, 1)", "Evaluation error: Unknown ODE function: '2 * y'"},
      {"g(t, y) = y\node(g, \"a\", 0, 1)", "Evaluation error: ode initial y0 must be a number"},
      {"g(t, y) = y\node(g, 1, \"a\", 1)", "Evaluation error: ode start t0 must be a number"},
      {"g(t, y) = y\node(g, 1, 0, \"b\")", "Evaluation error: ode end t1 must be a number"},
      {"g(t, y) = \"s\"\node(g, 1, 0, 1)", "Evaluation error: ODE derivative must evaluate to a number"},
      {"g(t, y) = y^2\node(g, 1, 0, 1e6)", "Mathematical overflow occurred"},
      {"g(t, y) = y\node(g, 1, 0)", "Evaluation error: Function 'ode' expects 4 argument(s), got 3"},
  };
  expect_lines(cases);
}

TEST(DerivativeAtAPoint, EvaluatesTheDerivativeThere) {
  EXPECT_EQ(number_of("diff(x^3, x, 2)"), 12);
  EXPECT_EQ(number_of("derivative(x^3, x, 2)"), 12);
  // The point given in the call wins over the sheet's x: 2*5 = 10, not 2*3 = 6.
  EXPECT_EQ(number_of("x = 3\ndiff(x^2, x, 5)"), 10);
  EXPECT_EQ(number_of("diff(y^2, y, -1.5)"), -3);
  EXPECT_NEAR(number_of("diff(sin(x), x, 0)"), 1, 1e-15);
  // Differentiating x*y by x leaves y, which has no value here. A point that is a date is no
  // number.
  const LineCase cases[] = {
      {"diff(x^3, x, today)", "Evaluation error: diff evaluation point must be a number"},
      {"diff(x*y, x, 1)", "Evaluation error: Unbound variable: y"},
      {"diff(x^3, x, q)", "Undefined variable: 'q'"},
  };
  expect_lines(cases);
}

TEST(CalculusPoints, LeaveTheSheetAsTheyFoundIt) {
  // A parameter named like a sheet variable must give the old value back after sampling, and one
  // with no earlier value must be undefined again. In the last sheet the integral fails on its own
  // line, yet the line after it still evaluates.
  const LineCase cases[] = {
      {"t = 7\nf(t) = t^2\nintegral(f, 0, 1)\nt", "7"},
      {"f(t) = t^2\nintegral(f, 0, 1)\nt", "Undefined variable: 't'"},
      // Each point starts from the same budget: tens of thousands of points do not spend the
      // document's hundred thousand steps.
      {"g(u) = floor(777*u)\nintegral(g, 0, 1)\n1 + 1", "2"},
  };
  expect_lines(cases);
}

// The inner upper bound t is the parameter of f, so an outer sample at t runs an inner integral of
// its own.
TEST(CalculusPoints, NestedCallsEndAtTheFirstInnerFailure) {
  // Each inner integral has a thousand steps of g to refine around: the first one that cannot reach
  // its tolerance ends the whole line.
  const LineCase cases[] = {
      {"g(u) = floor(1000*u)\nf(t) = integral(g, 0, t)\nintegral(f, 0, 1)",
       "Evaluation error: Integral did not converge"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
