#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>
#include <utility>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The value of a tree as a double, with at most one variable bound (an empty name binds nothing).
// "e", "pi" and "π" are the constants; NaN and infinities pass through unchecked.
Result<double> sym_eval_real(const SymExpr& expr, std::string_view var, double x);

// The value of a tree without variables as a float kept past a double's exponent range, its ball
// by Arb (sym_ball_number), else its steps rounded to 53 bits with no digit sure: 10^400·π + 1,
// π·10^-400. None where a part has no real value or the tree names anything but e and π.
std::optional<Value::Number> sym_eval_wide(const SymExpr& expr);

// The whole number a tree without variables stands for, rounded by the rule, from its value at as
// many bits as its integer part has and more: floor(10^400·π) has all of its 401 digits right.
// None where the tree has no real value, names anything but e and π, lies so close to a whole
// number that two precisions disagree, or has an integer part past about 40,000 digits.
std::optional<mpz_class> sym_round_to_integer(const SymExpr& expr, RoundingRule rule);

// The value as a complex number, "i" and "j" being the imaginary unit; a NaN or infinite part is an
// error.
Result<Complex> sym_eval_complex(const SymExpr& expr, std::string_view var, Complex z);

// (re, im) of a sum of rational multiples of 1 and of the imaginary unit; nothing for anything else.
std::optional<std::pair<mpq_class, mpq_class>> split_complex_rational(const SymExpr& expr);

}  // namespace kiv
