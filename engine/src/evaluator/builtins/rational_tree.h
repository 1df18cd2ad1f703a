#pragma once

// Trees of exact numbers read exactly: the value of a rational function at an exact point, which
// proves a root, and of the exponent or argument a logarithm or an exponential undoes.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The value of a tree of rationals, typed floats (as the decimals they show), the four operations,
// negation and whole powers, with the variable x at *x where x is given; none for any other tree,
// a division by zero, or a value too large to be worth holding exactly.
std::optional<mpq_class> rational_tree_value(const SymExpr& e, const mpq_class* x = nullptr);

// base^n exactly for a whole n of at most some thousands; none past them or for 0 to a negative n.
std::optional<mpq_class> whole_power(const mpq_class& base, long n);

// The exact number a typed float stands for: the decimal its shortest text shows.
std::optional<mpq_class> typed_decimal_of(double x);

}  // namespace kiv
