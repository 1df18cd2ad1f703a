#pragma once

#include <optional>

#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// A complex number bound from constants ("z = exp(36.428) + i") keeps, in each unsure part, the
// constant tree of that part, so that a line reading it ("re(z) - 6614231431412456", "line1 - …")
// computes it again at more bits.

// The tree of a complex number whose parts each keep a tree or are exact; none otherwise.
std::optional<SymExpr> complex_value_tree(const Complex& z);

// z, whose unsure parts keep no tree yet, with each keeping its part of `tree`, the constant tree
// z was computed from. Left as it is where the parts cannot be told apart from the tree (a square
// root or logarithm, whose cut a mirrored argument may cross).
void keep_complex_tree(Complex& z, const SymExpr& tree);

}  // namespace kiv
