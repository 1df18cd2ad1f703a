#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/parser/parser.h"

namespace kiv::test {

// The tokens of one line, tokenized with the engine's units.
std::vector<Token> tokens_of(std::string_view line);

// The statement of `line` as dump() prints it, or "syntax: …" / "message: …" for an error.
// `known` names the variables the sheet has bound; plot bounds are evaluated by a stand-in that
// knows only number literals and their negations.
std::string parse_dump(std::string_view line, const std::vector<std::string>& known = {});

struct ParseRow {
  const char* line;
  const char* expected;  // dump() of the statement, or the error as parse_dump gives it
};

// Checks every row; a failing row names its line.
void expect_parses(std::initializer_list<ParseRow> rows, const std::vector<std::string>& known = {});

// A plot-bound evaluator for tests: literal numbers and negated literal numbers, else nothing.
PlotBoundEvaluator literal_bounds();

}  // namespace kiv::test
