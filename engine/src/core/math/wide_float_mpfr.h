#pragma once

// The MPFR forms of the floats of wide_float.h, for the sources of the core layer that compute with
// MPFR themselves. Only the core layer links MPFR: no header of another layer includes this one.

#include <mpfr.h>

#include "kiv/engine/model/value.h"

namespace kiv {

// x into `out`, rounded to out's precision.
void set_mpfr(mpfr_ptr out, const Value::Number& x);

// A finite MPFR value as a float: a plain double where one holds it with all its bits, else wide.
Value::Number number_of_mpfr(mpfr_srcptr x);

}  // namespace kiv
