#include "kiv/engine/core/math/exact_argument_floats.h"

#include <cmath>

#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Whole parts past this give no normal double as a power of any base the split helps.
constexpr long kMostWholePart = 1100;

struct Split {
  long whole;
  double fraction;
};

// x as its whole part (toward zero) and the rest, the rest rounded once to a double.
std::optional<Split> split(const mpq_class& x) {
  mpz_class whole;
  mpz_tdiv_q(whole.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t());
  if (!whole.fits_slong_p() || std::labs(whole.get_si()) > kMostWholePart) return std::nullopt;
  return Split{whole.get_si(), bigrat_to_double(mpq_class(x - whole))};
}

std::optional<double> normal(double x) {
  if (!std::isnormal(x)) return std::nullopt;
  return x;
}

}  // namespace

std::optional<double> exp_of_exact(const mpq_class& x) {
  const std::optional<Split> parts = split(x);
  if (!parts) return std::nullopt;
  return normal(std::exp(static_cast<double>(parts->whole)) * std::exp(parts->fraction));
}

std::optional<double> power_of_exact(const mpq_class& base, const mpq_class& exponent) {
  if (sgn(base) <= 0) return std::nullopt;
  const std::optional<double> b = normal(bigrat_to_double(base));
  const std::optional<Split> parts = split(exponent);
  if (!b || !parts) return std::nullopt;
  return normal(std::pow(*b, static_cast<double>(parts->whole)) * std::pow(*b, parts->fraction));
}

}  // namespace kiv
