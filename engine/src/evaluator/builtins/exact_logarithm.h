#pragma once

#include <optional>

#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The logarithm of an argument that is an exact power of the base, exactly: log(1000) is 3,
// log2(1/8) is -3, log(10^-400) is -400, ln(e^3) is 3 and ln(exp(-1000)) is -1000, where a ball
// would only lie about them. `base` is 2 or 10, or 0 for the natural logarithm. None for any other
// argument.
std::optional<Value> exact_logarithm(const BuiltinCall& call, const Value& x, unsigned base);

// The number an exact float stands for (radius 0 within a double's range): a decimal of at most
// fifteen digits as that decimal (0.001 as typed), any other as its double. None for an unsure,
// wide or non-finite float.
std::optional<mpq_class> exact_float_rational(const Value::Number& x);

// The exact answer of a built-in to an exact float argument, as a float known exactly (a decimal
// of at most fifteen digits, radius 0): a float in gives a float out. The doubles that found it
// rounded, the answer did not, so the call's rounding watch is told nothing rounded.
Value known_float(const mpq_class& answer);

}  // namespace kiv
