#pragma once

#include <optional>

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// The statement forms that parse_line tries in turn. Each answers nothing, having consumed
// nothing, when its form does not apply (except where a form says otherwise).

// "f(x) = x^2", "f(x y): x*y".
std::optional<ParseResult> try_function_definition(Parser& p);
// "price = 20", "x: 5", "x =".
std::optional<ParseResult> try_assignment(Parser& p);
// "roll = 2d6": a keyword that no assignment binds, with a binding sign after it. The line's error
// where it reads as nothing else: the word is reserved. Nothing for any other line.
std::optional<EvalError> reserved_word_binding(const Parser& p);
// "plot sin(x), cos(x) from 0 to 2pi"; the current token is Plot or Plot3d.
ParseResult parse_plot_statement(Parser& p);
// "from A to B", "from 50 to 75 in %"; consumes the line when no "to" follows.
std::optional<ParseResult> try_from_to(Parser& p);
// "days between A and B", "hours from A to B", "between A and B".
std::optional<ParseResult> try_date_difference(Parser& p);

}  // namespace kiv
