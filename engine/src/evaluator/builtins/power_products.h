#pragma once

// Constant trees read as products of powers of rationals and of e, whose exact value a double
// cannot see: 2^(1/2)·2^(1/2) is 2, 10^(ln 5 / ln 10) is 5, e^(ln 7) is 7, log(10^(1/2)) is 1/2.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The rational a tree of products, quotients and rational powers of rationals and e comes to,
// where it comes to one; none for any other tree, or one whose proof would cost too much.
std::optional<mpq_class> rational_power_product(const SymExpr& tree);

// k where a tree of such powers is base^k for a rational k; base 0 stands for e. None otherwise.
std::optional<mpq_class> power_product_logarithm(const SymExpr& tree, unsigned base);

// k where q = base^k for a whole k (0 for q = 1), base a whole number past 1 or its inverse; none
// otherwise (any q other than 1 to base 0 or 1).
std::optional<mpq_class> whole_logarithm(const mpq_class& q, const mpq_class& base);

// Whether x, of a size between 2^-20 and 2^34, lies within a relative 2^-44 of a fraction whose
// denominator is small (at most ten thousand, fewer for a larger x), as
// the double of such a product does: a cheap look before the tree is read.
bool near_small_fraction(double x);

}  // namespace kiv
