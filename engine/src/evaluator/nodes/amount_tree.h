#pragma once

#include <optional>
#include <string>

#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// An amount as the constant tree of its number in its unit, so that it can be computed again at
// any precision: "exp(40) km * 10^40 - 2353… km" is exp(40)·10^40 - 2353… in km.
struct AmountTree {
  SymExpr amount;
  std::string unit;
};

// The amount `value` holds, where `expr` writes it as amounts of that one unit (literal amounts,
// names and lines above that hold an amount of a constant, a constant tree times one unit) added,
// subtracted, and multiplied or divided by constant trees, and the tree's ball agrees with the
// amount's. None for any other line: another unit, a conversion, a percentage, a value of no
// constant.
// `aggregates`: a total of the lines above is read as the amounts it sums (on a line shown, not
// for a name bound to one, where the walk would cost every total of decimals).
std::optional<AmountTree> amount_tree_of(const Value::Quantity& value, const Expr& expr, const Evaluator& ev,
                                         bool aggregates = false);

// An unsure amount computed from `expr`, which a name is about to be bound to or a line shows,
// keeps the tree of its number where it has one: a line that reads it computes it again at more
// bits. The tree it keeps, or keeps already; null where it keeps none.
const SymExpr* keep_amount_tree(Value& value, const Expr& expr, const Evaluator& ev, bool aggregates = false);

}  // namespace kiv
