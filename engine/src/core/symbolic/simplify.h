#pragma once

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// One bottom-up pass that rewrites a tree into an equal, simpler one: exact numbers fold, sums
// collect like terms, rational coefficients move to the front of products, "i" and "j" act as the
// imaginary unit, square roots of rationals split off their square part, and sine, cosine and
// tangent of rational multiples of π on the 15° grid become exact. Never fails: what cannot be
// simplified stays in the tree.
SymExpr simplify_expr(const SymExpr& expr);

}  // namespace kiv
