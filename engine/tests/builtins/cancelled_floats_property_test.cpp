#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "sheet.h"

// Differences of exp at an exact argument and a whole number near it, against a reference at 256 bits:
// whatever the places and the mode, the digits a line shows are the difference's, rounded at the
// last of them; none is shown as exact unless it is.

namespace kiv {
namespace {

constexpr std::string_view kMark = "\u2248 ";

// The number a text shows, its mark, grouping and exponent read: "≈ 0.6541", "456.65", "9.4e-5".
std::optional<mpq_class> read_shown(std::string text, long& last_place) {
  if (text.starts_with(kMark)) text.erase(0, kMark.size());
  std::erase(text, ',');
  long exponent = 0;
  if (const size_t e = text.find('e'); e != std::string::npos) {
    exponent = std::stol(text.substr(e + 1));
    text.erase(e);
  }
  const bool negative = text.starts_with('-');
  if (negative) text.erase(0, 1);
  long places = 0;
  if (const size_t point = text.find('.'); point != std::string::npos) {
    places = static_cast<long>(text.size() - point - 1);
    text.erase(point, 1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  mpq_class value{mpz_class(text, 10)};
  last_place = exponent - places;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(last_place)));
  if (last_place >= 0) value *= scale;
  if (last_place < 0) value /= scale;
  return negative ? mpq_class(-value) : value;
}

// exp(x) - n at 256 bits, as an exact rational.
mpq_class reference(const mpq_class& x, const mpz_class& n) {
  mpfr_t r;
  mpfr_init2(r, 256);
  mpfr_set_q(r, x.get_mpq_t(), MPFR_RNDN);
  mpfr_exp(r, r, MPFR_RNDN);
  mpfr_sub_z(r, r, n.get_mpz_t(), MPFR_RNDN);
  mpz_class mantissa;
  const long exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), r);
  mpfr_clear(r);
  mpq_class q(mantissa);
  if (exponent >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  if (exponent < 0) mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  return q;
}

TEST(CancelledFloatsProperty, DifferencesFromNearbyWholeNumbersShowTheirOwnDigits) {
  std::mt19937_64 random(92);
  std::uniform_int_distribution<int> thousandths(1000, 36700);
  for (int round = 0; round < 150; ++round) {
    mpq_class x(thousandths(random), 1000);
    x.canonicalize();
    // The whole number nearest exp(x), or one a few units off it.
    const mpq_class near = reference(x, 0);
    mpz_class n = near.get_num() / near.get_den() + std::uniform_int_distribution<int>(-3, 3)(random);
    const std::string sheet = "exp(" + x.get_str() + ") - " + n.get_str();
    const mpq_class exact = reference(x, n);
    for (const uint8_t places : {0, 4, 10, 15}) {
      for (const bool exact_mode : {true, false}) {
        EngineConfig settings = engine_config_default();
        settings.decimal_places = places;
        settings.exact_mode = exact_mode;
        settings.rounding_mode = "half_up";
        const std::string text = test_support::last_line_text(sheet, settings);
        SCOPED_TRACE(sheet + " at " + std::to_string(places) + " places shows " + text);
        long last_place = 0;
        const std::optional<mpq_class> shown = read_shown(text, last_place);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(text.starts_with(kMark)) << "a transcendental difference is no exact number";
        // Within half a unit of the last digit shown, and what the float's own rounding adds.
        mpz_class unit;
        mpz_ui_pow_ui(unit.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(last_place)));
        const mpq_class half_unit = last_place >= 0 ? mpq_class(unit, 2) : mpq_class(1, 2 * unit);
        const mpq_class slack = abs(exact) / (mpz_class(1) << 50);
        EXPECT_LE(abs(*shown - exact), half_unit + slack) << "the digits shown are the difference's";
      }
    }
  }
}

}  // namespace
}  // namespace kiv
