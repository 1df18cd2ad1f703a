#include "kiv/engine/core/units/exact_factor.h"

#include <cmath>
#include <optional>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The fraction with the least denominator in [low, high], for 0 < low < high: a whole number where
// one lies there, else the continued fraction both ends share, closed by the simplest step between
// them.
mpq_class simplest_between(const mpq_class& low, const mpq_class& high) {
  mpz_class whole;
  mpz_cdiv_q(whole.get_mpz_t(), low.get_num_mpz_t(), low.get_den_mpz_t());
  if (whole <= high) return mpq_class(whole);
  mpz_fdiv_q(whole.get_mpz_t(), low.get_num_mpz_t(), low.get_den_mpz_t());
  const mpq_class rest = simplest_between(1 / (high - whole), 1 / (low - whole));
  return mpq_class(whole + 1 / rest);
}

}  // namespace

mpq_class exact_factor(double factor) {
  const double size = std::fabs(factor);
  if (!std::isfinite(size) || size == 0) return bigrat_from_double(std::isfinite(factor) ? factor : 0);
  std::optional<mpq_class> exact = written_decimal(size);
  if (!exact) {
    // Half a unit in the last place either side: every number that rounds to the double.
    const mpq_class half_step = bigrat_from_double((std::nextafter(size, INFINITY) - size) / 2);
    const mpq_class middle = bigrat_from_double(size);
    exact = simplest_between(middle - half_step, middle + half_step);
  }
  return factor < 0 ? mpq_class(-*exact) : *exact;
}

}  // namespace kiv
