#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sheet_support.h"

// A saved function means in a sheet what its definition means typed on a line, and what the
// studio's tester shows for it; a saved constant may name another saved constant in any order.

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace saved_bodies {

using test::decimal_mode;
using test::expect_sheets;
using test::SheetOptions;

CustomFunction saved_function(std::string name, std::vector<std::string> params, std::string body) {
  CustomFunction function;
  function.name = std::move(name);
  function.params = std::move(params);
  function.body = std::move(body);
  function.is_constant = function.params.empty();
  return function;
}

SheetOptions library(SheetOptions options) {
  options.saved = {
      saved_function("lin", {"x"}, "2 x + 1"),
      saved_function("sq", {"x"}, "3 x^2"),
      saved_function("grav", {"m"}, "m g_force"),
      saved_function("g2", {}, "g_force * 2"),
      saved_function("g_force", {}, "9.80665"),
      saved_function("wave", {"x"}, "sin(x) cos(x)"),
      saved_function("dip", {"x"}, "-(x+1)^2"),
      saved_function("plane", {"x", "y"}, "x + 2 y"),
      saved_function("speed", {"s"}, "3s"),
      // Names each other in a ring: neither has a value, and the rest still works.
      saved_function("ring_a", {}, "ring_b + 1"),
      saved_function("ring_b", {}, "ring_a + 1"),
  };
  return options;
}

TEST(SavedBodies, ReadAsTheirDefinitionLinesWould) {
  expect_sheets(
      {
          {{"lin(10)", "sq(2)", "grav(2)", "g2", "wave(45)", "dip(2)", "plane(1, 1)", "speed(2)"},
           {"21", "12", "196133/10000", "196133/10000", "1/2", "-9", "3", "6"}},
          {{"ring_a"}, {"error: Undefined variable: 'ring_a'"}},
      },
      library({}));
  expect_sheets(
      {
          {{"lin(10)", "sq(2)", "grav(2)", "g2", "wave(45)", "dip(2)", "plane(1, 1)", "speed(2)"},
           {"21", "12", "19.6133", "19.6133", "0.5", "-9", "3", "6"}},
      },
      library(decimal_mode()));
}

// A saved function of constants, and a saved constant, are computed again at more bits where a line
// that reads them needs it, as a sheet's own are.
TEST(SavedBodies, ComputeAgainAtMoreBitsWhereALineNeedsIt) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  SheetOptions options;
  options.saved = {
      saved_function("shifted", {"t"}, "t * 10^40 - " + e40),
      saved_function("scaled", {"t"}, "floor(t * 10^40)"),
      saved_function("big", {}, "exp(40)"),
  };
  for (const SheetOptions& mode : {options, decimal_mode(options)}) {
    expect_sheets(
        {
            {{"shifted(exp(40))", "scaled(exp(40)) - " + e40, "big * 10^40 - " + e40},
             {"≈ 0.5125", "0", "≈ 0.5125"}},
        },
        mode);
  }
}

// A saved constant that a constant's own spelling names is read before the bodies that name it, as
// the word rule reads that spelling on a line; another letter case leaves the constant alone.
TEST(SavedBodies, AConstantSavedUnderAConstantsSpellingIsReadFirst) {
  SheetOptions options;
  options.saved = {
      saved_function("a_e", {}, "e * 2"),       saved_function("e", {}, "5"),
      saved_function("a_pi", {}, "pi + 1"),     saved_function("pi", {}, "3"),
      saved_function("a_j", {}, "J * 2"),       saved_function("J", {}, "7"),
      saved_function("a_rate", {}, "Rate * 2"), saved_function("rate", {}, "4"),
  };
  const test::SheetRow row{{"a_e", "a_pi", "a_j", "a_rate", "x = 2", "x * e"},
                           {"10", "4", "14", "8", "2", "10"}};
  expect_sheets({row}, options);
  expect_sheets({row}, decimal_mode(options));
  options.saved = {saved_function("a_e", {}, "e * 2"), saved_function("E", {}, "5")};
  expect_sheets({{{"a_e", "E"}, {"2e", "5"}}}, options);
  expect_sheets({{{"a_e", "E"}, {"≈ 5.4366", "5"}}}, decimal_mode(options));
}

// In a body a parameter written after a name, and a letter written after a parameter, multiply,
// whether or not the sheet binds the other name before the function is defined: a saved body and a
// definition above the binding read as one below it.
TEST(SavedBodies, AParameterAfterANameBoundLaterMultipliesIt) {
  SheetOptions options;
  options.saved = {saved_function("scaled", {"x"}, "k x"), saved_function("after", {"x"}, "x k")};
  const test::SheetRow row{{"f(x) = k x", "h(x) = x k", "k = 3", "f(2)", "scaled(2)", "h(2)", "after(2)"},
                           {"fn f(x)", "fn h(x)", "3", "6", "6", "6", "6"}};
  expect_sheets({row}, options);
  expect_sheets({row}, decimal_mode(options));
  // Unbound when called, the letter reads as the line "x k" below "x = 2" reads it: passed over.
  expect_sheets({{{"after(2)", "h(x) = x k", "h(2)"}, {"2", "fn h(x)", "2"}}}, options);
  expect_sheets({{{"after(2)", "h(x) = x k", "h(2)"}, {"2", "fn h(x)", "2"}}}, decimal_mode(options));
}

// A saved body is read where it is called: one that does not read before the sheet binds its names
// is kept, and a call says what it cannot read there; a function whose name or parameters make no
// definition is named at the call, never taken for a function nobody saved.
TEST(SavedBodies, ABodyThatDoesNotReadIsNamedAtTheCall) {
  SheetOptions options;
  options.saved = {saved_function("gnn", {"q"}, "q N + 1"), saved_function("twice", {"2x"}, "2x * 2")};
  for (const SheetOptions& mode : {options, decimal_mode(options)}) {
    expect_sheets(
        {
            {{"N = 5", "gnn(2)"}, {"5", "11"}},
            {{"gnn(2)"},
             {"error: Evaluation error: The body of 'gnn' does not read here: Unknown unit: 'N'"}},
            {{"twice(3)"},
             {"error: Evaluation error: The saved function 'twice' cannot be read: its name or parameters "
              "make no definition"}},
            {{"nothing(3)"}, {"error: Evaluation error: Unknown function 'nothing'"}},
        },
        mode);
  }
}

// A sheet's definition that fails leaves no function of its name: a call below says so, and never
// falls back on a saved function of that name; a definition whose body reads once the names it
// meets are bound stands, and its call reads them where it is made.
TEST(SavedBodies, AFailedDefinitionHandsNoCallToASavedFunction) {
  SheetOptions options;
  options.saved = {saved_function("f", {"x"}, "100 x")};
  for (const SheetOptions& mode : {options, decimal_mode(options)}) {
    expect_sheets(
        {
            {{"f(2)"}, {"200"}},
            {{"f(x) = x +* 2", "f(2)"},
             {"error: Syntax error: Unexpected token in expression: '*'",
              "error: Evaluation error: Unknown function 'f'"}},
            {{"f(x) = f(x) + 1", "f(2)"},
             {"error: Evaluation error: Recursion error: function 'f' contains direct self-reference",
              "error: Evaluation error: Unknown function 'f'"}},
            {{"f(x) = x k", "f(2)", "k = 3", "f(2)"}, {"fn f(x)", "2", "3", "6"}},
            {{"f(x) = x N + 1", "N = 5", "f(2)"}, {"fn f(x)", "5", "11"}},
        },
        mode);
  }
}

TEST(SavedBodies, APlotOfASavedFunctionDrawsItsBody) {
  for (const SheetOptions& options : {library({}), library(decimal_mode())}) {
    const DocumentEvaluation evaluation = test::run_sheet("plot lin from 0 to 10", options);
    const auto* curve =
        evaluation.lines.at(0).value ? evaluation.lines[0].value->get_if<Value::Plot>() : nullptr;
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->ys.empty());
    EXPECT_EQ(curve->ys.front(), 1);
    EXPECT_EQ(curve->ys.back(), 21);
  }
}

// Each constant names the next, the first in order needing all the others: as long a chain as a
// library may hold binds.
TEST(SavedBodies, AChainOfConstantsAsLongAsALibraryBinds) {
  SheetOptions options;
  constexpr int kLength = 10'000;
  for (int i = 0; i < kLength; ++i) {
    char name[16];
    char next[16];
    std::snprintf(name, sizeof name, "c%05d", i);
    std::snprintf(next, sizeof next, "c%05d", i + 1);
    options.saved.push_back(saved_function(name, {}, i + 1 < kLength ? std::string(next) + " + 1" : "0"));
  }
  expect_sheets({{{"c00000"}, {"9,999"}}}, options);
}

// The tester's page: the library's definitions typed as lines, then the call; it shows what the
// sheet shows with the saved library.
TEST(SavedBodies, TheTestersPageAndTheSheetAgree) {
  for (const SheetOptions& options : {library({}), library(decimal_mode())}) {
    const std::vector<std::string> calls = {"lin(10)", "sq(2)", "grav(2)", "g2()", "wave(45)", "dip(2)"};
    for (const std::string& call : calls) {
      const std::string page =
          "g_force() = 9.80665\nlin(x) = 2 x + 1\nsq(x) = 3 x^2\ngrav(m) = m g_force\n"
          "g2() = g_force * 2\nwave(x) = sin(x) cos(x)\ndip(x) = -(x+1)^2\n" +
          call;
      std::string sheet_call = call == "g2()" ? "g2" : call;
      EXPECT_EQ(test::shown(test::run_sheet(page, options).lines.back()),
                test::shown(test::run_sheet(sheet_call, options).lines.back()))
          << call;
    }
  }
}

}  // namespace saved_bodies
}  // namespace
}  // namespace kiv
