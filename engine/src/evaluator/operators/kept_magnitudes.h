#pragma once

#include <gmpxx.h>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Zero, magnitude and the order of magnitudes of floats past a double's range too, as the
// eliminations of kept floats compare their pivots.

inline bool kept_is_zero(const Value::Number& x) {
  return wide_compare(x, mpq_class(0)) == 0;
}

inline Value::Number kept_magnitude(const Value::Number& x) {
  return wide_compare(x, mpq_class(0)) < 0 ? negated_number(x) : x;
}

inline bool larger_in_magnitude(const Value::Number& a, const Value::Number& b) {
  return wide_compare(kept_magnitude(a), kept_magnitude(b)) > 0;
}

}  // namespace kiv
