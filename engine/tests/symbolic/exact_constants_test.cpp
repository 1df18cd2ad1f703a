#include <gtest/gtest.h>

#include <numbers>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/symbolic/differentiate.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "sym_test_util.h"

// pi and e are exact names through the parser, the printers, the simplifier and differentiation;
// only a numeric evaluation turns them into numbers.

namespace kiv {
namespace {

using symtest::parsed;

std::string displayed(const SymExpr& expr) {
  return sym_display(expr, 0, engine_config_default());
}

TEST(ExactConstants, PrintAsPiAndEAndReadBack) {
  struct Row {
    const char* text;
    const char* shown;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"2*pi*x", "2 * \u03c0 * x"},
           {"e^x", "e^x"},
           {"(pi + 1)/e", "(\u03c0 + 1) / e"},
           {"pi^(1/2)", "\u03c0^(1 / 2)"},
       }) {
    const std::string text = displayed(parsed(row.text));
    EXPECT_EQ(text, row.shown) << row.text;
    EXPECT_EQ(displayed(parsed(text)), row.shown) << row.text;
  }
}

TEST(ExactConstants, SimplifyExactly) {
  struct Row {
    const char* text;
    const char* simplified;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"sin(pi/6)", "1/2"},
           {"cos(pi)", "-1"},
           {"pi/2 + pi/2", "\u03c0"},
           {"ln(e)", "1"},
           {"2*e*x + e*x", "3 * e * x"},
           // A name that only looks like a constant stays a variable.
           {"PI + E", "E + PI"},
           // Like terms over like terms; a quotient by a name over a name is no such pair.
           {"30*pi/pi", "30"},
           {"6*x/(3*x)", "2"},
           {"(x/b)/b", "x / b / b"},
           {"1/a/b/c", "1 / a / b / c"},
           {"(6*b/c)/b", "6 * b / c / b"},
       }) {
    EXPECT_EQ(displayed(simplify_expr(parsed(row.text))), row.simplified) << row.text;
  }
}

TEST(ExactConstants, AreConstantsToDifferentiation) {
  auto derivative = [](const char* text) {
    Result<SymExpr> d = differentiate(parsed(text), "x");
    return d.ok() ? displayed(simplify_expr(*d)) : std::string("error");
  };
  EXPECT_EQ(derivative("e^x"), "e^x");
  EXPECT_EQ(derivative("pi*x^2"), "2 * \u03c0 * x");
  EXPECT_EQ(derivative("e + pi"), "0");
}

TEST(ExactConstants, EvaluateToTheirValues) {
  Result<double> value = sym_eval_real(parsed("2*pi + e"), "x", 0);
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 2 * std::numbers::pi + std::numbers::e);
}

}  // namespace
}  // namespace kiv
