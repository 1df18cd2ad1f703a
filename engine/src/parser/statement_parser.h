#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/parser/ast/expr.h"
#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// One statement of a sheet line from the current position: a comment, a piecewise arm, a function
// definition, an assignment, a plot, a percent question, a date difference, an aggregate, or else
// an expression. Tokens after a recognised form are left unread.
Result<Expr> parse_line(Parser& p);

// The name a line's tokens start to assign ("subtotal = …", "x: …"), whether or not the rest of
// the line reads; nothing for any other line.
std::optional<std::string> assigned_name(const std::vector<Token>& tokens);
// The name a line defines as a function ("f" of "f(x) = …"), read from its tokens alone; none for a
// line that defines none.
std::optional<std::string> defined_function_name(const std::vector<Token>& tokens);

// parse_line with the depth of the tree, for the statement forms that nest statements.
ParseResult parse_statement(Parser& p);

// A whole statement over the tokens [from, to) of `p`'s window, cut out of the line (the items of a
// plot, the operands of a date difference). Counts as one level of nesting. `known_name` tells the
// sub-parser which names written right after a number multiply it; `context_names` are the names
// the part adds itself (a plot's variables), which win over unit words (ContextNames);
// `bound_names`, where `known_name` admits more, the names that hold a value (the sheet's). The unit
// words the part reads as names are marked on `p`, for the line's highlighting.
ParseResult parse_sub_statement(Parser& p, size_t from, size_t to, KnownNameTest known_name = {},
                                KnownNameTest context_names = {}, KnownNameTest bound_names = {});

}  // namespace kiv
