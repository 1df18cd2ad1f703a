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

// e^x of an argument that is the natural logarithm of an exact number, or a rational multiple of
// one, exactly: exp(ln(10)) is 10 and exp(2·ln(3)) is 9. None for any other argument.
std::optional<Value> exact_exponential(const BuiltinCall& call, const Value& x);

}  // namespace kiv
