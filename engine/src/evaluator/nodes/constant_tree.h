#pragma once

#include <optional>

#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// A line written with exact numbers, e and π, the four operations, powers and exp, ln, log, sqrt,
// sinh, cosh, sin, cos and tan (in the angle unit) as the tree of the number it stands for, so that
// its value can be computed again at any precision: ln(1000)/ln(10), tan(89.9999999999). A name the
// sheet binds stands for its value where that is an exact number, a symbolic constant or a float
// bound from a constant tree. None where the line holds anything else.
std::optional<SymExpr> constant_tree_of(const Expr& expr, const Evaluator& ev);

// The number before the percent sign of a percentage `expr` writes, as a constant tree: "(exp(40) ·
// 10^40 - 2353…)%", a percentage a name or a line above holds, their sums and differences. None
// where the line holds anything else.
std::optional<SymExpr> percentage_tree_of(const Expr& expr, const Evaluator& ev);

// The node a tree makes of +, −, ×, ÷ and ^; none for another operator.
std::optional<SymKind> arithmetic_node_kind(BinaryOp op);

// Whether a constant tree's ball meets the float's: a tree found again for a value stands for it.
bool tree_meets_float(const SymExpr& tree, const Value::Number& x);

// A float of radius 0 as the number it stands for: every bit of a midpoint held past a double, else
// the decimal its double shows (a typed 0.1 is 1/10). None for an unsure float or one past a
// double's range.
std::optional<SymExpr> exact_float_tree(const Value::Number& x);

// The angle an argument of sin, cos or tan is, in radians, as a constant tree: in the angle unit,
// or written with "rad" or "deg" ("pi rad", "30 deg"). None where the argument holds anything else.
std::optional<SymExpr> angle_tree_of(const Expr& arg, const Evaluator& ev);

// An unsure float computed from `expr`, which a name is about to be bound to, keeps the constant
// tree of `expr` where it has one: a line that reads the name computes it again at more bits. An
// unsure amount or percentage keeps the tree of its number (keep_amount_tree, percentage_tree_of).
void keep_constant_tree(Value& value, const Expr& expr, const Evaluator& ev);

// An unsure float keeps `tree`, the constant tree it was computed from, where it keeps none yet and
// the tree is small enough to carry along.
void keep_tree(Value::Number& x, SymExpr tree);

// A line written as constant trees joined by the operations and abs, re, im and conj, at least one
// of which it calls: its complex number computed again at any precision ("re(π·10^20 + 2i) -
// 314159265358979323846"). None where the line holds anything else.
std::optional<ComplexLineTree> complex_line_tree_of(const Expr& expr, const Evaluator& ev);

}  // namespace kiv
