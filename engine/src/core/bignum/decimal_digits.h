#pragma once

#include <gmpxx.h>

#include <string>

namespace kiv {

// The decimal digits of n, with a leading "-" when negative: what mpz_class::get_str(10) gives.
// A huge number (hundreds of thousands of digits) is split by powers of ten into parts written
// one after the other, and the cancel mark is read between the steps, so that a superseded
// evaluation stops within one step; it then throws EvaluationCancelled.
std::string decimal_digits_checked(const mpz_class& n);

}  // namespace kiv
