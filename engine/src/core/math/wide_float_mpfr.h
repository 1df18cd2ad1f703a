#pragma once

// The MPFR forms of the floats of wide_float.h, for the sources of the core layer that compute with
// MPFR themselves. Only the core layer links MPFR: no header of another layer includes this one.

#include <mpfr.h>

#include "kiv/engine/model/value.h"

namespace kiv {

// x into `out`, rounded to out's precision.
void set_mpfr(mpfr_ptr out, const Value::Number& x);

// To be called before a thread's first MPFR step: MPFR keeps the constants it has computed (π,
// log 2, …) in caches of that thread, allocated through the engine's GMP allocator, and they are
// released when the thread ends.
void release_mpfr_caches_at_thread_end();

// A finite MPFR value of 53 bits as a float: a plain double where one holds it with all its bits,
// else wide. `rounded`: the step that made it rounded, and the float is a ball about it.
Value::Number number_of_mpfr(mpfr_srcptr x, bool rounded);

}  // namespace kiv
