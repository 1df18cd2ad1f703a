#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"

namespace kiv {
namespace {

using CountingFunction = Result<mpz_class> (*)(uint64_t n, uint64_t k);

// A count is exact: from 10^15 on, where a float shows its digits marked, it stays an exact integer
// (18! is 6402373705728000, every digit sure).
Value count_value(mpz_class n) {
  static const mpz_class kFloatDigitsShown("1000000000000000");
  if (abs(n) >= kFloatDigitsShown) return Value::integer(std::move(n));
  return bigint_to_value(std::move(n));
}

// n and k are both evaluated before either is read; the name in messages is the one typed.
EvalResult count_selections(const BuiltinCall& call, CountingFunction count) {
  KIV_TRY(Value n_value, call.arg(0));
  KIV_TRY(Value k_value, call.arg(1));
  KIV_TRY(uint64_t n, unsigned_int_arg(n_value, call.name));
  KIV_TRY(uint64_t k, unsigned_int_arg(k_value, call.name));
  KIV_TRY(mpz_class result, count(n, k));
  return count_value(std::move(result));
}

}  // namespace

EvalResult builtin_factorial(const BuiltinCall& call) {
  KIV_TRY(Value n_value, call.arg(0));
  KIV_TRY(uint64_t n, unsigned_int_arg(n_value, call.name));
  KIV_TRY(mpz_class result, checked_factorial(n));
  return count_value(std::move(result));
}

EvalResult builtin_combinations(const BuiltinCall& call) {
  return count_selections(call, checked_combinations);
}

EvalResult builtin_permutations(const BuiltinCall& call) {
  return count_selections(call, checked_permutations);
}

}  // namespace kiv
