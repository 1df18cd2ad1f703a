#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>

#include "sure_digits.h"

// Random lines of exact big integers, π, e, roots, exp, ln, sin, cos, powers, floor, round and ceil,
// with cancellations from 2^53 to 10^30 and values past 10^±308, against references at 1,024 bits:
// every digit shown is the value's, rounded at the last of them, and nothing unmarked is inexact.

namespace kiv {
namespace {
namespace sure_property {

using test_support::sure_digits::Draws;
using test_support::sure_digits::Term;

// A line: a scaled value, a cancellation against the whole number nearest it, a product, a root
// of a tiny value, or a rounding of a scaled value.
Term plain_line(Draws& draws) {
  Term a = draws.atom();
  Term scaled = draws.scaled(a);
  switch (draws.pick(6)) {
    case 0: return scaled;
    case 1: {
      if (mpfr_get_exp(scaled.value.get()) > 330) return scaled;
      mpz_class nearest;
      mpfr_get_z(nearest.get_mpz_t(), scaled.value.get(), MPFR_RNDN);
      Term t;
      t.text = scaled.text + " - " + nearest.get_str();
      mpfr_sub_z(t.value.get(), scaled.value.get(), nearest.get_mpz_t(), MPFR_RNDN);
      return t;
    }
    case 2: {
      Term b = draws.atom();
      Term t;
      t.text = a.text + " * " + b.text;
      mpfr_mul(t.value.get(), a.value.get(), b.value.get(), MPFR_RNDN);
      return t;
    }
    case 3: {
      Term t;
      t.text = "sqrt(" + a.text + ")";
      mpfr_sqrt(t.value.get(), a.value.get(), MPFR_RNDN);
      return t;
    }
    default: {
      if (mpfr_get_exp(scaled.value.get()) > 330) return scaled;
      const int way = draws.pick(3);
      Term t;
      t.text = std::string(way == 0 ? "floor" : way == 1 ? "round" : "ceil") + "(" + scaled.text + ")";
      const mpfr_rnd_t rnd = way == 0 ? MPFR_RNDD : way == 1 ? MPFR_RNDNA : MPFR_RNDU;
      mpz_class whole;
      mpfr_get_z(whole.get_mpz_t(), scaled.value.get(), rnd);
      mpfr_set_z(t.value.get(), whole.get_mpz_t(), MPFR_RNDN);
      return t;
    }
  }
}

}  // namespace sure_property

TEST(SureDigitsProperty, EveryShownDigitIsTheValuesAndOnlyExactTextsAreUnmarked) {
  using namespace test_support::sure_digits;
  Draws draws(sure_digits_knob("KIV_SURE_DIGITS_SEED", 20261217));
  const uint64_t lines = sure_digits_knob("KIV_SURE_DIGITS_LINES", 2000);
  for (uint64_t round = 0; round < lines; ++round) {
    Term line = sure_property::plain_line(draws);
    Expectation expected{.sheet = line.text};
    expected.numbers.push_back(line.value);
    expect_sure_in_every_display(expected);
  }
}

}  // namespace
}  // namespace kiv
