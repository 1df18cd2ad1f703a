#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Arithmetic between exact numbers. Results stay exact whatever the settings; a result whose size
// is estimated above the engine's limit (a million decimal digits) is refused before it is made.

// Add, Sub, Mul, Div, Mod and Pow of two integers: an integer, or a rational for an inexact
// quotient and a negative power.
EvalResult bigint_arithmetic(BinaryOp op, const mpz_class& a, const mpz_class& b);

// Add, Sub, Mul, Div, Mod and Pow of two rationals, an integer when the denominator is one. A power
// with a non-integral exponent is exact only when the base has that exact root; otherwise none, and
// the caller goes on with doubles.
std::optional<EvalResult> bigrat_arithmetic(BinaryOp op, const mpq_class& a, const mpq_class& b);

// The same, but a non-integral result becomes a double unless exact mode is on.
Value exact_value_in_mode(mpq_class q, bool exact_mode);

// An exact integer or rational as the nearest double, a Number.
Value exact_as_number(const Value& exact);

// Whether a result of about this many bits may be computed.
bool exact_bits_fit(size_t bits);
size_t bit_size(const mpz_class& n);
size_t bit_size(const mpq_class& q);

// "Exponent {e} exceeds safe maximum exponent ({limit})".
EvalError exponent_limit_error(uint64_t e, uint64_t limit);

}  // namespace kiv
