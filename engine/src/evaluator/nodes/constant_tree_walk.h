#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/parser/ast/expr.h"

// The walk that makes the constant tree of a line (constant_tree.h), shared by the sources that
// read its kinds of node: percentages and aggregates, and amounts' aggregates. Nothing outside the
// constant trees uses it.

namespace kiv::tree_walk {

using Tree = std::optional<SymExpr>;

// Past this depth a line is left to its floats: the walk recurses.
inline constexpr int kDeepestConstantTree = 200;
// The most nodes one walk visits: past them the line is left to its floats.
inline constexpr size_t kMostTreeVisits = 10000;
// The most lines or arguments an aggregate's tree sums: a longer sum is left to its ball (its tree
// would be as deep as they are many).
inline constexpr size_t kMostAggregatedLines = 100;

// Where a walk stands: its context; inside the body of a user function the line calls, the trees of
// the function's parameters; and the running call whose arguments its names read, if any (the
// innermost running call, or a caller's while an argument is read).
using ParameterTrees = std::vector<std::pair<std::string_view, SymExpr>>;
struct TreeWalk {
  const Evaluator& ev;
  // The nodes the whole walk may still visit: a parameter read once per use, through calls running
  // inside each other, would otherwise cost twice as much at every call.
  size_t* visits_left;
  const ParameterTrees* params = nullptr;
  const CallFrame* frame = nullptr;
  // Walks the statement of a line above, read again: the lines it reads are not this line's.
  bool line_above = false;
};

inline SymExpr node(SymKind kind, SymExpr a, SymExpr b) {
  return SymExpr::binary(kind, std::move(a), std::move(b));
}

// The tree of a plain number the expression writes.
Tree tree_of(const Expr& expr, const TreeWalk& w, int depth);

// The constant a bound value stands for: an exact number, a symbolic constant, or a float or a
// complex number bound from a constant, which keeps its tree. None for any other value (a random
// draw, the clock, a control).
Tree bound_tree(const Value& v);

// The tree a parameter stands for, as the innermost binding of its spelling in the walk: a tree the
// walk holds, or the argument of a running call read where that call was made. `found`: the name
// is answered so, or none is to be looked for in the scope (the walk's parameter in another case,
// which the call would have hidden its binding beneath, or a name a call the walk stands outside of
// binds).
Tree parameter_tree(const TreeWalk& w, std::string_view name, int depth, bool& found);

// Percentages (percentage_tree.cpp). The number before the percent sign of a percentage the
// expression writes: a number with the sign, a percentage held by a name or a line above, their
// sums and differences.
Tree percentage_tree(const Expr& expr, const TreeWalk& w, int depth);

// A number beside a percentage, as the share acts on it: x + x·f, x − x·f, x·f or x / f for `left`
// the number's tree; without it, a percentage times a number, f·x.
Tree number_by_share_tree(const Expr::Binary& b, Tree left, const TreeWalk& w, int depth);

// "p% of x", or "p of x": the share p/100 of x.
Tree percent_of_tree(const Expr::PercentOf& of, const TreeWalk& w, int depth);

// Aggregates (aggregate_tree.cpp). A sum, total or mean of the lines above, where every line it
// reads keeps its constant.
Tree lines_aggregate_tree(AggregateKind kind, std::optional<uint64_t> count, const TreeWalk& w);

// The tree of the value of a line above, read through "prev", a line reference or an aggregate:
// the one the value keeps, or for an unsure float where no line since could have bound a name, the
// line's statement walked again.
Tree entry_tree(const LineEntry* entry, const TreeWalk& w, int depth);

// The value of a line an aggregate reads, as a plain number: entry_tree's, or an exact float as the
// decimal it shows.
Tree line_value_tree(const LineEntry& entry, const TreeWalk& w);

// Whether a sum of the values loses digits to a cancellation, or reads a value that lost them:
// only then is its tree worth computing again at more bits (a block of decimals and square roots
// is sure to its places as it is).
bool sum_loses_digits(const std::vector<const LineEntry*>& lines, const Evaluator& ev);

// The aggregate an unbound word stands for ("sum", "avg"): that of the lines above; none for
// another name.
std::optional<AggregateKind> aggregate_word(std::string_view name);

// sum, total, avg and average of arguments, each a constant tree.
Tree arguments_aggregate_tree(const Expr::Call& call, const TreeWalk& w, int depth);

}  // namespace kiv::tree_walk
