#pragma once

// The rule of each node kind, applied to operands that are already simplified. "Simplified again"
// in a rule means applying the rule of the new node to its (simplified) operands.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/sym_expr.h"

namespace kiv {

SymExpr simplify_sum_node(const SymExpr& expr);  // Add, Sub and Neg, operands not yet simplified
SymExpr simplify_product(SymExpr a, SymExpr b);
SymExpr simplify_quotient(SymExpr n, SymExpr d);
SymExpr simplify_power(SymExpr base, SymExpr exponent);
SymExpr simplify_function(SymKind kind, SymExpr x);  // Sin, Cos, Tan, Exp, Ln
SymExpr simplify_sqrt(SymExpr x);
SymExpr sqrt_of_rational(const mpq_class& q);  // simplify_sqrt of a Rational

// Small tests shared by the rules.
bool is_float_zero(const SymExpr& e);   // a Float below 1e-14 in magnitude
bool is_zero_number(const SymExpr& e);  // a float zero or a Rational 0
bool is_rational_value(const SymExpr& e, long value);
std::optional<mpq_class> imaginary_coefficient(const SymExpr& e);  // q when e is q·i

}  // namespace kiv
