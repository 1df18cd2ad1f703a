#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/parser/statement_parser.h"

namespace kiv {
namespace {

Expr parsed(std::string_view line) {
  auto tokens = tokenize_line(line, engine_unit_registry());
  if (!tokens.ok()) throw std::runtime_error("tokens");
  Parser parser(std::move(*tokens));
  auto statement = parse_line(parser);
  if (!statement.ok()) throw std::runtime_error(eval_error_display(statement.error()));
  return std::move(statement).value();
}

std::vector<std::string> collected(std::string_view line, const Evaluator& ev) {
  std::vector<std::string> names;
  collect_expr_identifiers(parsed(line), ev, names);
  return names;
}

using Names = std::vector<std::string>;

TEST(Identifiers, AreCollectedInTheOrderFirstMet) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  EXPECT_EQ(collected("w * sin(b) + w", ev), (Names{"w", "b"}));
  EXPECT_EQ(collected("X + x", ev), (Names{"X", "x"}));
  EXPECT_EQ(collected("[a, b]", ev), Names{});
}

TEST(Identifiers, CalledNamesThatAFunctionAnswersAreNoVariables) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  scope_define_function(ev, "f", {"t"}, Expr::identifier("t"));
  EXPECT_EQ(collected("atan2(y, x)", ev), (Names{"y", "x"}));
  EXPECT_EQ(collected("max(x, 1)", ev), (Names{"x"}));
  EXPECT_EQ(collected("F(t) + MAX(t, 2)", ev), (Names{"t"}));
  // A called name that nothing answers is still collected, and so is a bare function name and a
  // constant's name (a saved constant may have it); the filters tell the variables.
  EXPECT_EQ(collected("g(x) + sin", ev), (Names{"g", "x", "sin"}));
  EXPECT_EQ(collected("2 * pi * r + e^t", ev), (Names{"pi", "r", "e", "t"}));
}

TEST(Identifiers, FiltersDropFunctionNames) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  EXPECT_EQ(free_identifiers({"a", "sin", "b"}, ev), (Names{"a", "b"}));
  EXPECT_EQ(free_identifiers({"hypot", "x", "y"}, ev), (Names{"hypot", "x", "y"}));
  EXPECT_EQ(unbound_identifiers({"hypot", "x", "y"}, ev), (Names{"x", "y"}));
  EXPECT_EQ(free_identifiers({"SIN", "x"}, ev), (Names{"x"}));
  // The constants in their own spelling are no variables; another letter case is a name.
  EXPECT_EQ(free_identifiers({"pi", "r", "e", "i", "E", "t"}, ev), (Names{"r", "E", "t"}));
  EXPECT_EQ(unbound_identifiers({"j", "τ", "z", "Tau"}, ev), (Names{"z", "Tau"}));
  scope_define_function(ev, "f", {"t"}, Expr::identifier("t"));
  EXPECT_EQ(free_identifiers({"f", "t"}, ev), (Names{"t"}));
  EXPECT_EQ(unbound_identifiers({"F", "t"}, ev), (Names{"t"}));
}

TEST(Identifiers, OnlyVariablesAreDefinedInScope) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  scope_set(ev, "a", Value::number(1));
  scope_set(ev, "Price", Value::number(2));
  scope_define_function(ev, "f", {"t"}, Expr::identifier("t"));
  EXPECT_TRUE(is_defined_in_scope(ev, "a"));
  EXPECT_TRUE(is_defined_in_scope(ev, "PRICE"));
  EXPECT_FALSE(is_defined_in_scope(ev, "A"));  // the ampere's symbol, no other spelling of the name a
  EXPECT_FALSE(is_defined_in_scope(ev, "f"));
  EXPECT_FALSE(is_defined_in_scope(ev, "kg"));
}

}  // namespace
}  // namespace kiv
