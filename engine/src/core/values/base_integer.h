#pragma once

#include <gmpxx.h>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The whole number a value stands for when it is shown in another base: numbers, exact integers
// and rationals, fractions and based integers, truncated toward zero (a previous base is dropped).
// "Cannot convert non-finite number to base" for an infinite or NaN number, "Base conversion
// requires a numeric value" for every other kind.
Result<mpz_class> value_to_base_integer(const Value& value);

}  // namespace kiv
