#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"

namespace kiv {
namespace {

using CountingFunction = Result<mpz_class> (*)(uint64_t n, uint64_t k);

// n and k are both evaluated before either is read; the name in messages is the one typed.
EvalResult count_selections(const BuiltinCall& call, CountingFunction count) {
  KIV_TRY(Value n_value, call.arg(0));
  KIV_TRY(Value k_value, call.arg(1));
  KIV_TRY(uint64_t n, unsigned_int_arg(n_value, call.name));
  KIV_TRY(uint64_t k, unsigned_int_arg(k_value, call.name));
  KIV_TRY(mpz_class result, count(n, k));
  return bigint_to_value(std::move(result));
}

}  // namespace

EvalResult builtin_factorial(const BuiltinCall& call) {
  KIV_TRY(Value n_value, call.arg(0));
  KIV_TRY(uint64_t n, unsigned_int_arg(n_value, call.name));
  KIV_TRY(mpz_class result, checked_factorial(n));
  return bigint_to_value(std::move(result));
}

EvalResult builtin_combinations(const BuiltinCall& call) {
  return count_selections(call, checked_combinations);
}

EvalResult builtin_permutations(const BuiltinCall& call) {
  return count_selections(call, checked_permutations);
}

}  // namespace kiv
