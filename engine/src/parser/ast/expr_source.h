#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Source text that the engine's parsers read back to the same tree: the symbolic built-ins print
// their argument with it, and an equation the evaluator cannot settle is printed "left = right"
// for the solver. Number literals stay exact ("0.1", "2.5e-07", "(1/3)") and only the parentheses
// that binding needs are written ("(a + b) * c", "~(a + b)").
std::string format_expr(const Expr& expr);
// The same, with the names for which `names` answers a value written as that value, in brackets:
// the text an algebra argument is read from, where a word the sheet gives a value must not fall to
// the algebra's own reading of the word. An answer is read before `names` is asked again.
using NameValues = std::function<const Value*(std::string_view name)>;
std::string format_expr(const Expr& expr, const NameValues& names);

// A short name for an expression, for plot labels and the like ("x^2 + 1", "(x + y) * 2"):
// numbers as plain decimals and only the parentheses that binding needs; kinds that have no such
// name read kUnnamedExpression.
inline constexpr std::string_view kUnnamedExpression = "f(x, y)";
std::string expr_to_plain_text(const Expr& expr);
// The short name alone: none when a part of the expression has none (the placeholder is never
// told apart by its text, which a line may write itself).
std::optional<std::string> expr_short_name(const Expr& expr);

// True when the expression calls the named function directly (ASCII letters compared without
// regard to case). Arguments of calls and the insides of conditionals, definitions and other
// statement forms are not searched.
bool expr_calls_function(const Expr& expr, std::string_view name);

// The AggregateKind code of an aggregate keyword code, or kNoAggregateKind.
inline constexpr uint8_t kNoAggregateKind = 255;
uint8_t aggregate_kind_from_keyword(uint8_t keyword_code);

// Binding strength of an operator: 1 comparisons, 2 sums, bitwise and ranges, 3 products, shifts
// and rotations, 4 powers. Higher binds tighter.
uint8_t operator_precedence(BinaryOp op);

}  // namespace kiv
