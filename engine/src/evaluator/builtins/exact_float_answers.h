#pragma once

// Exact floats (radius 0) as arguments of built-ins whose answer is then exact too: the number such
// a float stands for, and the exact answer given back as a float known exactly.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/model/value.h"

namespace kiv {

// The number an exact float stands for (radius 0 within a double's range): a decimal of at most
// fifteen digits as that decimal (0.001 as typed), any other as its double. None for an unsure,
// wide or non-finite float.
std::optional<mpq_class> exact_float_rational(const Value::Number& x);

// The exact answer of a built-in to an exact float argument, as a float known exactly (a decimal
// of at most fifteen digits, radius 0): a float in gives a float out. The doubles that found it
// rounded, the answer did not, so the call's rounding watch is told nothing rounded. An answer no
// such float stands for is given as its ball.
Value known_float(const mpq_class& answer);

}  // namespace kiv
