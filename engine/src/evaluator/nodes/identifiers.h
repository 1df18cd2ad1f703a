#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// True when the word reads a variable of the context (scope_get finds one); user functions do not
// count. The parser asks it to tell names from units and keywords, and the line cache's key records
// its answer for each word, so both follow the one word rule (word_meaning) that the evaluation of
// the name follows.
inline bool is_defined_in_scope(const Evaluator& ev, std::string_view name) {
  return scope_get(ev, name) != nullptr;
}

// Appends, in the order first met, the identifiers and called names of an expression that are not
// in `names` yet. A called name that a built-in or a user function of `ev` answers is no variable
// and is left out.
// Matrix literals, indexes, equations, conditionals, recurrences, fields, records and aggregates
// are not looked into.
void collect_expr_identifiers(const Expr& expr, const Evaluator& ev, std::vector<std::string>& names);

// Whether a name is bound above a plot as the line reads it ("Rate" for rate, X for x): such a name
// is a value in the plot, unless it is one of the letters the plot varies (its caller's `own`).
bool bound_above_plot(std::string_view name, const Evaluator& ev);

// The names that are neither constants (i, j, e, pi, π, tau, τ in their own spelling; bound, they
// read their binding where they stand) nor user functions nor the one-argument mathematical
// functions nor bound above (bound_above_plot), unless the plot defines them itself (`own`, the
// parameters of a function written with it): the variables of a plot.
std::vector<std::string> free_identifiers(std::vector<std::string> names, const Evaluator& ev,
                                          const std::vector<std::string>& own = {});
// The names that are neither constants nor user functions nor built-in function names.
std::vector<std::string> unbound_identifiers(std::vector<std::string> names, const Evaluator& ev);
bool is_builtin_function_name(std::string_view name);

// Which words bound on the sheet an algebra text reads as their values.
enum class SheetValues : uint8_t {
  // A constant's own spelling only: the arguments of the symbolic and calculus built-ins, whose
  // other names are free names of their own ("diff(k*x^2, x)" is 2·k·x).
  Constants,
  // Every name the line reads as a binding: an equation line, whose names are the sheet's.
  Bindings,
};

// The name an equation is solved for: x, unless x is not in it and exactly one other name is free
// ("2z = 8" is solved for z). Where `values` reads the sheet's bindings, a bound name is no free
// name; where it does not, the sheet's bindings change nothing: with x bound, "N*x = 4" in solve
// is still solved for x, and the N left free is the name its error gives.
std::string equation_unknown(const Expr& left, const Expr& right, const Evaluator& ev, SheetValues values);

// The text an algebra argument (of the symbolic and calculus built-ins, or an equation to solve) is
// read from. The algebra reads a name as a free name of its own, but i, j, e, pi, π, tau and τ as
// its constants; where the word rule (word_meaning) reads a binding of the sheet instead, as a line,
// a body or a plot does, its value is written in the word's place (which words, `values` says).
// `variable`, the name the algebra works in, stays a name.
std::string algebra_source(const Expr& argument, const Evaluator& ev, std::string_view variable = {},
                           SheetValues values = SheetValues::Constants);

// The twenty one-argument maths names a plot accepts as a bare function ("plot sin").
bool is_math_function_name(std::string_view name);

}  // namespace kiv
