#include "kiv/engine/core/random/random.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

std::mt19937_64 seeded_from_entropy() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  return std::mt19937_64(seed);
}

Result<double> guarded(double x) {
  if (std::isnan(x)) return EvalError::message("Result is undefined (NaN)");
  if (std::isinf(x)) return EvalError::Overflow{};
  return x;
}

}  // namespace

std::mt19937_64& thread_random_engine() {
  note_outside_read();  // whoever takes the generator draws from it
  thread_local std::mt19937_64 engine = seeded_from_entropy();
  return engine;
}

void seed_thread_random(uint64_t seed) {
  thread_random_engine().seed(seed);
}

double random_unit() {
  return static_cast<double>(thread_random_engine()() >> 11) * 0x1.0p-53;
}

int64_t random_int_inclusive(int64_t low, int64_t high) {
  if (low > high) throw EnginePanic("random_int_inclusive: empty range");
  return std::uniform_int_distribution<int64_t>(low, high)(thread_random_engine());
}

uint32_t random_u32_inclusive(uint32_t low, uint32_t high) {
  if (low > high) throw EnginePanic("random_u32_inclusive: empty range");
  return std::uniform_int_distribution<uint32_t>(low, high)(thread_random_engine());
}

mpz_class random_bigint_inclusive(const mpz_class& low, const mpz_class& high) {
  if (low > high) throw EnginePanic("random_bigint_inclusive: empty range");
  const mpz_class span = high - low + 1;
  const size_t bits = mpz_sizeinbase(span.get_mpz_t(), 2);
  std::mt19937_64& engine = thread_random_engine();
  // Drawn bit by bit to the width of the span and tried again above it: fewer than two tries on
  // average, and every value of the range equally likely.
  mpz_class draw;
  do {
    draw = 0;
    size_t left = bits;
    while (left > 0) {
      const size_t take = std::min<size_t>(left, 64);
      const uint64_t word = engine() >> (64 - take);
      draw <<= static_cast<mp_bitcnt_t>(take);
      mpz_class part;
      mpz_import(part.get_mpz_t(), 1, 1, sizeof(word), 0, 0, &word);
      draw += part;
      left -= take;
    }
  } while (draw >= span);
  return low + draw;
}

uint64_t random_index(uint64_t n) {
  if (n == 0) throw EnginePanic("random_index: no index below 0");
  return std::uniform_int_distribution<uint64_t>(0, n - 1)(thread_random_engine());
}

bool random_bool() {
  return (thread_random_engine()() >> 63) != 0;
}

double random_whole_between(double a, double b) {
  if (a == b) return a;
  const double low = std::min(a, b), high = std::max(a, b);
  constexpr double kExactDoubles = 9007199254740992.0;  // 2^53: every integer up to here is a double
  if (low >= -kExactDoubles && high <= kExactDoubles) {
    return static_cast<double>(random_int_inclusive(static_cast<int64_t>(low), static_cast<int64_t>(high)));
  }
  // Every finite whole double is an integer, exactly; rounding the drawn one back is monotone, so
  // it stays between the two bounds.
  return bigint_to_double(random_bigint_inclusive(bigint_from_double(low), bigint_from_double(high)));
}

Result<double> random_between(double a, double b) {
  KIV_TRY(const double first, guarded(a));
  KIV_TRY(const double second, guarded(b));
  if (first == second) return first;
  const double low = std::min(first, second);
  const double high = std::max(first, second);
  KIV_TRY(const double x, guarded(random_unit() * (high - low) + low));
  // A draw just below 1 can round up to the upper bound, which is never part of the range.
  return x < high ? x : std::nextafter(high, low);
}

}  // namespace kiv
