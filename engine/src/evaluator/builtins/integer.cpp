#include <gmpxx.h>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"

namespace kiv {
namespace {

// Both arguments as exact integers, under the fixed name of the built-in; the first that is not one
// ends the call before the second is evaluated.
Result<std::pair<mpz_class, mpz_class>> integer_pair(const BuiltinCall& call, std::string_view name) {
  KIV_TRY(Value a_value, call.arg(0));
  KIV_TRY(mpz_class a, value_to_bigint(a_value, name));
  KIV_TRY(Value b_value, call.arg(1));
  KIV_TRY(mpz_class b, value_to_bigint(b_value, name));
  return std::pair{std::move(a), std::move(b)};
}

// The least common multiple is at most |a·b|: refused when that bound passes a million digits.
bool lcm_fits(const mpz_class& a, const mpz_class& b) {
  return mpz_sizeinbase(a.get_mpz_t(), 2) + mpz_sizeinbase(b.get_mpz_t(), 2) <= kMaxExactBits;
}

}  // namespace

EvalResult builtin_gcd(const BuiltinCall& call) {
  KIV_TRY(auto pair, integer_pair(call, "gcd"));
  mpz_class divisor;
  mpz_gcd(divisor.get_mpz_t(), pair.first.get_mpz_t(), pair.second.get_mpz_t());
  return bigint_to_value(std::move(divisor));
}

EvalResult builtin_lcm(const BuiltinCall& call) {
  KIV_TRY(auto pair, integer_pair(call, "lcm"));
  if (!lcm_fits(pair.first, pair.second)) {
    return EvalError::message("lcm result exceeds safety limit (1000000 digits)");
  }
  return bigint_to_value(bigint_lcm(pair.first, pair.second));
}

}  // namespace kiv
