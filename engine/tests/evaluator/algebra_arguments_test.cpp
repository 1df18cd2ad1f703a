#include <gtest/gtest.h>

#include "sheet_support.h"

// Lines whose arguments are algebra in free names: the symbolic and calculus built-ins and the
// equation lines, beside the prose lines that read the same words another way.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(AlgebraArguments, ANumberBeforeAFreeNameMultipliesIt) {
  expect_sheets({
      {{"diff(x^2 + 3x)"}, {"2 * x + 3"}},
      {{"integral(x^2 dx, 0, 1)"}, {"≈ 0.3333"}},
      {{"integral(3x dx, 0, 1)"}, {"≈ 1.5"}},
      {{"diff(3sin(x))"}, {"3 * cos(x)"}},
      {{"diff(4t^2, t)"}, {"8 * t"}},
      {{"integral(3x, 0, 1)"}, {"≈ 1.5"}},
      {{"root(2x - 1, 0, 1)"}, {"0.5"}},
      {{"factor(x^2 + 5x + 6)"}, {"(x + 2) * (x + 3)"}},
      {{"expand(2y(y + 1))"}, {"2 * y^2 + 2 * y"}},
      {{"simplify(3x + 2x)"}, {"5 * x"}},
      {{"solve(x^2 - 5x + 6 = 0)"}, {"x = 2, x = 3"}},
      {{"solve(2y = 4, y)"}, {"y = 2"}},
  });
}

TEST(AlgebraArguments, AnEquationLineReadsANumberBeforeXAsAProduct) {
  expect_sheets({
      {{"2x = 4"}, {"x = 2"}},
      {{"3x = 2x + 5"}, {"x = 5"}},
      {{"2x + 1 = 5"}, {"x = 2"}},
      // A second '=' written apart starts no operand.
      {{"2x = = 4"}, {"error: Syntax error: Unexpected token in expression: '='"}},
      {{"2 = = 2"}, {"error: Syntax error: Unexpected token in expression: '='"}},
      {{"2 == 2"}, {"true"}},
      // A bound x makes the line a check; an assignment stays one.
      {{"x = 2", "2x = 4"}, {"2", "true"}},
      // Outside an equation an unbound x glued to a number is named, never dropped.
      {{"y = 2x + 1"}, {"error: Unknown unit: 'x'"}},
  });
}

TEST(AlgebraArguments, ProseAndUnitsOutsideThemKeepTheirReading) {
  expect_sheets({
      {{"5 apples"}, {"5"}},
      {{"5 apples + 3 apples"}, {"8"}},
      {{"$12 per person"}, {"$12"}},
      {{"3 km"}, {"3 km"}},
      {{"2x + 1"}, {"error: Unknown unit: 'x'"}},
      {{"2.5 + 1"}, {"7/2"}},
      {{"2pi"}, {"2π"}},
      {{"sin(pi/6)"}, {"1/2"}},
  });
}

// Inside the arguments a unit word is a name like any other, as the symbols read it: spaced after a
// name it multiplies, as a unit letter does; bound above, solve refuses it as it refuses any binding.
TEST(AlgebraArguments, AUnitWordIsANameAsTheSymbolsReadIt) {
  const std::string unbound_km = "error: Evaluation error: Unbound variable: km";
  const std::vector<test::SheetRow> rows = {
      {{"simplify(2 m + 3 m)", "simplify(x km)", "simplify(x kg + x g)", "simplify(z km + 1)"},
       {"5 * m", "km * x", "kg * x + g * x", "km * z + 1"}},
      {{"solve(x km = 5 m, x)", "solve(2x km = 4, x)", "solve(x * km = 5, x)"},
       {unbound_km, unbound_km, unbound_km}},
      {{"km = 3", "solve(x km = 5 m, x)", "simplify(x km)"},
       {"3",
        "error: Evaluation error: Cannot use 'km' here: these arguments see only their unknown, so 'km' has "
        "no "
        "value in them (write its value instead)",
        "km * x"}},
      {{"KM = 3", "X = 2", "solve(x km = 5, x)", "simplify(x km)"}, {"3", "2", unbound_km, "km * x"}},
      {{"simplify(x km)", "km = 3", "x = 2", "KM = 4"}, {"km * x", "3", "2", "4"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

TEST(AlgebraArguments, NamesKeepTheCaseTheyWereTypedIn) {
  expect_sheets({
      {{"expand((a + b)^2)"}, {"a^2 + b^2 + 2 * a * b"}},
      {{"expand((A + b)^2)"}, {"A^2 + b^2 + 2 * A * b"}},
      {{"diff(a*x^2, x)"}, {"2 * a * x"}},
      // The article still reads a random phrase, and a bound a answers as a; A, the ampere's symbol,
      // is no other spelling of it.
      {{"a = 5", "A + 1", "a * 2"}, {"5", "error: Undefined variable: 'A'", "10"}},
  });
}

TEST(AlgebraArguments, PiAndEStayExactConstants) {
  expect_sheets({
      {{"factor(2*pi*x)"}, {"2 * π * x"}},
      {{"simplify(sin(pi/6))"}, {"1/2"}},
      {{"simplify(cos(2pi/3))"}, {"-1/2"}},
      {{"simplify(tan(pi/4))"}, {"1"}},
      {{"simplify(pi/2 + pi/2)"}, {"π"}},
      {{"simplify(2*e*x)"}, {"2 * e * x"}},
      {{"simplify(2*π*x)"}, {"2 * π * x"}},
      {{"diff(e^x)"}, {"e^x"}},
      {{"diff(pi*x^2)"}, {"2 * π * x"}},
      {{"expand((x + e)^2)"}, {"e^2 + x^2 + 2 * e * x"}},
      {{"factor(x^2 - pi^2)"}, {"(x + π) * (x - π)"}},
      // Numbers come out of the numerical routines as before.
      {{"integral(pi*x, 0, 1)"}, {"≈ 1.5708"}},
  });
}

TEST(AlgebraArguments, ACommonFactorBeforeASumKeepsItsBrackets) {
  expect_sheets({
      {{"factor(2*x^2*y + 2*y, x)"}, {"2 * (x^2 * y + y)"}},
      {{"factor(6*y + 4*z, x)"}, {"2 * (3 * y + 2 * z)"}},
      {{"factor(2*x^2 + 4*x*y + 2*y^2, x)"}, {"2 * (x + y)^2"}},
      {{"diff(1/(2x))"}, {"-2 / (2 * x)^2"}},
      {{"diff(sqrt(x))"}, {"1 / (2 * sqrt(x))"}},
  });
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A constant's own spelling bound on the sheet is that binding in an algebra argument too, as on a
// line, in a body or in a plot; a binding of another letter case leaves the constant alone, and the
// variable the algebra works in stays a name.
TEST(AlgebraArguments, AConstantsSpellingBoundAboveReadsItsBinding) {
  const std::vector<test::SheetRow> rows = {
      {{"e = 5", "integral(x*e, 0, 1)", "e*x = 10", "solve(e*x = 10)", "diff(e*x^2, x)", "diff(e^x, x, 1)",
        "root(x - e, 0, 10)", "integral(e, 0, 1)"},
       {"5", "≈ 2.5", "x = 2", "x = 2", "10 * x", "≈ 8.0472", "5", "≈ 5"}},
      {{"pi = 3", "pi*x = 6", "integral(pi, 0, 1)", "diff(pi*x^2)", "factor(x^2 - pi^2)"},
       {"3", "x = 2", "≈ 3", "6 * x", "(x - 3) * (x + 3)"}},
      {{"i = 2", "x*i = 6", "diff(i*x^2)", "integral(i*x, 0, 1)"}, {"2", "x = 3", "4 * x", "≈ 1"}},
      {{"e = 1/3", "e*x = 1"}, {"1/3", "x = 3"}},
      {{"E = 5", "PI = 3", "I = 4", "integral(x*e, 0, 1)", "e*x = 10", "diff(pi*x^2)", "solve(x^2 + 1 = 0)"},
       {"5", "3", "4", "≈ 1.3591", "x ≈ 3.6788", "2 * π * x", "x = i, x = -i"}},
      {{"e = 3", "diff(e^2, e)"}, {"3", "2 * e"}},
      {{"f(e) = integral(x*e, 0, 1)", "f(5)"}, {"fn f(e)", "≈ 2.5"}},
  };
  test::expect_sheets(rows);
  // Decimal mode shows the binding of 1/3 as a decimal; every answer after it is the same.
  std::vector<test::SheetRow> decimal = rows;
  decimal[3].expected[0] = "≈ 0.3333";
  test::expect_sheets(decimal, test::decimal_mode());
}

// τ, which the algebra has no word of its own for, is 2π there as everywhere else.
TEST(AlgebraArguments, TauIsTwoPi) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    test::expect_sheets(
        {
            {{"integral(tau*x, 0, 1)", "integral(τ*x, 0, 1)", "diff(tau*x^2)", "tau*x = 1",
              "simplify(tau/2)"},
             {"≈ 3.1416", "≈ 3.1416", "4 * π * x", "x ≈ 0.1592", "π"}},
        },
        options);
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A constant glued to a number ("2pi", "3e", "4i") is no second unknown of an equation line: the
// line is solved for the one name that is.
TEST(AlgebraArguments, AConstantGluedToANumberIsNoUnknown) {
  const std::vector<test::SheetRow> rows = {
      {{"2y = 2pi", "2z = 4i", "t + 2tau = 0"}, {"y ≈ 3.1416", "z = 2i", "t ≈ -12.5664"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// An equation line reads the sheet's names as any line does, so a bound name is its value in the
// equation solved; a symbolic built-in's argument keeps its names free.
TEST(AlgebraArguments, AnEquationLineReadsTheNamesBoundAbove) {
  const std::vector<std::string> lines = {"k = 3",     "k*x = 6",        "2x = k",
                                          "price = 5", "price * q = 20", "diff(k*x^2, x)"};
  test::expect_sheets({{lines, {"3", "x = 2", "x = 3/2", "5", "q = 4", "2 * k * x"}}});
  test::expect_sheets({{lines, {"3", "x = 2", "x = 1.5", "5", "q = 4", "2 * k * x"}}}, test::decimal_mode());
}

// Names bound on the sheet change neither the unknown solve finds nor the name its refusal gives:
// inside solve, integral and diff the message names the name left free, as with nothing bound.
TEST(AlgebraArguments, ARefusedNameIsTheOneLeftFreeWhateverIsBound) {
  const std::vector<test::SheetRow> rows = {
      {{"solve(N*x = 4)", "x = 2", "solve(N*x = 4)"},
       {"error: Evaluation error: Unbound variable: N", "2", "error: Evaluation error: Unbound variable: N"}},
      {{"y = 2", "solve(k*y = 4)", "solve(2y = 4)"},
       {"2", "error: Evaluation error: Unbound variable: k", "y = 2"}},
      {{"x = 2", "integral(N*x, 0, 1)", "diff(N*x, x, 1)", "diff(N*x, x)"},
       {"2", "error: Evaluation error: Unbound variable: N", "error: Evaluation error: Unbound variable: N",
        "N"}},
      {{"t = 2", "diff(k*t^2, t, 1)"}, {"2", "error: Evaluation error: Unbound variable: k"}},
      // An equation line reads the sheet's names: there the one left free is solved for.
      {{"x = 2", "N*x = 4"}, {"2", "N = 2"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

// A name bound where the call is made stays refused inside solve, integral and diff, whose arguments
// take only their unknown; the refusal says that the name has no value there and what to write
// instead, true whether the name is bound on the sheet or is a parameter of the calling function.
TEST(AlgebraArguments, ANameBoundAboveHasNoValueInsideTheArguments) {
  const auto refused = [](const std::string& name) {
    return "error: Evaluation error: Cannot use '" + name +
           "' here: these arguments see only their unknown, so '" + name +
           "' has no value in them (write its value instead)";
  };
  const std::vector<test::SheetRow> rows = {
      {{"k = 2", "solve(k*y = 4)"}, {"2", refused("k")}},
      {{"g = 10", "m = 70", "integral(m * g, 0, 1)"}, {"10", "70", refused("m")}},
      {{"g = 10", "integral(g * x, 0, 1)"}, {"10", refused("g")}},
      {{"k = 2", "diff(k*t^2, t, 1)"}, {"2", refused("k")}},
      {{"K = 2", "solve(K*y = 4)"}, {"2", refused("K")}},
      {{"g(a) = integral(x^a, 0, 1)", "g(2)"}, {"fn g(a)", refused("a")}},
      {{"s(k) = solve(x^2 = k)", "s(4)"}, {"fn s(k)", refused("k")}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

}  // namespace
}  // namespace kiv
