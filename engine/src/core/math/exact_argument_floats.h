#pragma once

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/value.h"

namespace kiv {

// Floats of functions at exact arguments, computed from the whole part and the fraction apart, so
// that the rounding of the argument to a double does not spread through the result: 36.428 as a
// double is 3·10^-15 off, which moves exp of it by seventeen units in its sixteenth digit.

// Each result is inexact and carries the part of its value its double leaves out (Value::Number's
// tail), computed at far more bits.

// exp(x) for an exact x whose result is a normal double; none beyond.
std::optional<Value::Number> exp_of_exact(const mpq_class& x);

// base^exponent for an exact positive base and exponent whose result is a normal double; none for
// any other, which the general power answers.
std::optional<Value::Number> power_of_exact(const mpq_class& base, const mpq_class& exponent);

}  // namespace kiv
