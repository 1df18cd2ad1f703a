#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <random>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The random-number generator of the calling thread, seeded from the system's entropy on first
// use. No lock: every thread has its own.
std::mt19937_64& thread_random_engine();

// Restarts the calling thread's generator from a fixed seed, so that tests can repeat a draw.
void seed_thread_random(uint64_t seed);

// Uniform in [0, 1), on the grid of 2^-53.
double random_unit();
// Uniform in [low, high]; low must not exceed high.
int64_t random_int_inclusive(int64_t low, int64_t high);
uint32_t random_u32_inclusive(uint32_t low, uint32_t high);
// Uniform in [low, high] over integers of any size; low must not exceed high.
mpz_class random_bigint_inclusive(const mpz_class& low, const mpz_class& high);
// A whole number uniform over the integers from the smaller to the larger of two finite whole
// doubles, both included, as the double nearest to it: exact for bounds of any size, so that a draw
// between 1e20 and 2e20 neither stops at the 64-bit limit nor leaves the range.
double random_whole_between(double a, double b);
// Uniform in [0, n); n must be above 0.
uint64_t random_index(uint64_t n);
bool random_bool();

// A number drawn uniformly between two bounds given in either order: from the smaller up to, but
// not including, the larger; equal bounds give that bound without a draw. A NaN bound or result
// fails with "Result is undefined (NaN)", an infinite one with the overflow error.
Result<double> random_between(double a, double b);

}  // namespace kiv
