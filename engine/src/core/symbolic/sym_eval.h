#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>
#include <utility>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// The value of a tree as a double, with at most one variable bound (an empty name binds nothing).
// "e", "pi" and "π" are the constants; NaN and infinities pass through unchecked.
Result<double> sym_eval_real(const SymExpr& expr, std::string_view var, double x);

// The value as a complex number, "i" and "j" being the imaginary unit; a NaN or infinite part is an
// error.
Result<Complex> sym_eval_complex(const SymExpr& expr, std::string_view var, Complex z);

// (re, im) of a sum of rational multiples of 1 and of the imaginary unit; nothing for anything else.
std::optional<std::pair<mpq_class, mpq_class>> split_complex_rational(const SymExpr& expr);

}  // namespace kiv
