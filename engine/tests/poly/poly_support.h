/*
 * Turns text into polynomials and polynomials back into text, so that tests can write operands and
 * expected results as short strings. Text is parsed and then converted; a failure at either step
 * throws with the text and its error, which stops the test at the bad input.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/core/symbolic/sym_parser.h"

namespace kiv::polytest {

// The polynomial of a text that must convert: poly("x^2 - 1").
inline PolyQ poly(const std::string& text, const std::string& variable = "x") {
  auto tree = parse_symbolic(text);
  if (!tree.ok()) throw std::runtime_error(text + ": " + eval_error_display(tree.error()));
  auto p = expr_to_polyq(*tree, variable);
  if (!p.ok()) throw std::runtime_error(text + ": " + eval_error_display(p.error()));
  return std::move(p).value();
}

// The coefficients lowest degree first, "-1, 0, 1"; "" for the zero polynomial.
inline std::string coefficients_text(const PolyQ& p) {
  std::string text;
  for (const mpq_class& c : p.coefficients) {
    // Each coefficient prints at least one character, so empty text marks the first one and no
    // separator leads the list.
    if (!text.empty()) text += ", ";
    text += c.get_str();
  }
  return text;
}

// Keeps the given order, so comparing two such texts compares order as well as content: x - 2 and
// x + 2 give "(-2, 1)(2, 1)". A zero polynomial shows as "()".
inline std::string pieces_text(const std::vector<PolyQ>& pieces) {
  std::string text;
  for (const PolyQ& p : pieces) text += "(" + coefficients_text(p) + ")";
  return text;
}

// Polynomials from texts, for expected lists.
inline std::vector<PolyQ> polys(const std::vector<std::string>& texts) {
  std::vector<PolyQ> out;
  for (const std::string& t : texts) out.push_back(poly(t));
  return out;
}

inline std::string error_text(const EvalError& e) {
  return eval_error_display(e);
}

}  // namespace kiv::polytest
