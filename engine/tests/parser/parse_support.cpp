/*
 * Turns a line of text into a string that the parser tests can compare. A line is tokenized,
 * parsed with optional known names and a simple plot-bound evaluator, then dumped as a tree or
 * reported as an error. Trees and errors share one string, so a single table can expect either.
 */
#include "parse_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "expr_dump.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/parser/statement_parser.h"

namespace kiv::test {

namespace {

// The prefix makes a row check the kind of error as well as its wording. Kinds other than these
// two share one text, so a row cannot tell them apart.
std::string error_text(const EvalError& error) {
  if (const auto* syntax = error.get_if<EvalError::Syntax>()) return "syntax: " + syntax->message;
  if (const auto* message = error.get_if<EvalError::Message>()) return "message: " + message->message;
  return "other error";
}

std::optional<double> literal_number(const Expr& e) {
  // Negation recurses, so Neg(Neg(2)) gives 2, and an operand that is no number makes the whole
  // result absent.
  if (const auto* unary = e.get_if<Expr::Unary>(); unary && unary->op == UnaryOp::Neg) {
    std::optional<double> inner = literal_number(*unary->operand);
    if (inner) return -*inner;
    return std::nullopt;
  }
  const auto* literal = e.get_if<Expr::Literal>();
  if (!literal) return std::nullopt;
  if (const auto* n = literal->value.get_if<Value::Number>()) return n->value();
  if (const auto* i = literal->value.get_if<Value::BigInteger>()) return bigint_to_double(*i);
  if (const auto* r = literal->value.get_if<Value::BigRational>()) return bigrat_to_double(*r);
  return std::nullopt;
}

}  // namespace

std::vector<Token> tokens_of(std::string_view line) {
  Result<std::vector<Token>> tokens = tokenize_line(line, engine_unit_registry());
  // A tokenizer error becomes an empty list without even an Eof, so its message does not reach the
  // caller.
  if (!tokens) return {};
  return std::move(tokens).value();
}

PlotBoundEvaluator literal_bounds() {
  return [](const Expr& bound) { return literal_number(bound); };
}

std::string parse_dump(std::string_view line, const std::vector<std::string>& known) {
  KnownNameTest known_name;
  // With no known names the test stays an empty function, which is different from one that answers
  // false.
  if (!known.empty()) {
    // The list is captured by copy, so the test does not depend on the caller's vector.
    known_name = [known](std::string_view name) {
      return std::find(known.begin(), known.end(), name) != known.end();
    };
  }
  Parser parser(tokens_of(line), known_name, literal_bounds());
  Result<Expr> statement = parse_line(parser);
  if (!statement) return error_text(statement.error());
  return dump(*statement);
}

void expect_parses(std::initializer_list<ParseRow> rows, const std::vector<std::string>& known) {
  for (const ParseRow& row : rows)
    EXPECT_EQ(parse_dump(row.line, known), row.expected) << "line: " << row.line;
}

}  // namespace kiv::test
