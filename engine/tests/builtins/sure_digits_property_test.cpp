#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "both_modes.h"
#include "sheet.h"

// Random lines of exact big integers, π, e, roots, exp, ln, sin, cos, powers, floor, round and ceil,
// with cancellations from 2^53 to 10^30 and values past 10^±308, against references at 1,024 bits:
// every digit shown is the value's, rounded at the last of them, and nothing unmarked is inexact.

namespace kiv {
namespace {
namespace sure_property {

constexpr mpfr_prec_t kReferenceBits = 1024;
constexpr std::string_view kMark = "\u2248 ";

// One MPFR number at the reference precision, released with its scope.
class Reference {
 public:
  Reference() { mpfr_init2(v_, kReferenceBits); }
  Reference(const Reference& other) : Reference() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Reference& operator=(const Reference& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Reference() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

mpq_class rational_of(mpfr_srcptr x) {
  mpz_class mantissa;
  const long exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), x);
  mpq_class q(mantissa);
  if (exponent >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  if (exponent < 0) mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  return q;
}

mpq_class power_of_ten(long e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(e)));
  return e >= 0 ? mpq_class(p) : mpq_class(1, p);
}

// A line and its value at the reference precision.
struct Term {
  std::string text;
  Reference value;
};

class Lines {
 public:
  explicit Lines(uint64_t seed) : random_(seed) {}

  // A value whose double loses digits, or lies past a double's range.
  Term atom() {
    Term t;
    switch (pick(9)) {
      case 0:
        t.text = "pi";
        mpfr_const_pi(t.value.get(), MPFR_RNDN);
        break;
      case 1:
        t.text = "e";
        mpfr_set_ui(t.value.get(), 1, MPFR_RNDN);
        mpfr_exp(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      case 2: {
        const long k = 2 + pick(48);
        t.text = "sqrt(" + std::to_string(k) + ")";
        mpfr_sqrt_ui(t.value.get(), static_cast<unsigned long>(k), MPFR_RNDN);
        break;
      }
      case 3: {
        const long n = 1 + pick(400);
        const long d = 1 + pick(9);
        t.text = "exp(" + std::to_string(n) + "/" + std::to_string(d) + ")";
        mpfr_set_si(t.value.get(), n, MPFR_RNDN);
        mpfr_div_si(t.value.get(), t.value.get(), d, MPFR_RNDN);
        mpfr_exp(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      }
      case 4: {
        const long k = 2 + pick(1000);
        t.text = "ln(" + std::to_string(k) + ")";
        mpfr_set_si(t.value.get(), k, MPFR_RNDN);
        mpfr_log(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      }
      case 5: {
        const long k = 3 + pick(20);
        const bool sine = pick(2) == 0;
        t.text = std::string(sine ? "sin" : "cos") + "(pi/" + std::to_string(k) + ")";
        mpfr_const_pi(t.value.get(), MPFR_RNDN);
        mpfr_div_si(t.value.get(), t.value.get(), k, MPFR_RNDN);
        sine ? mpfr_sin(t.value.get(), t.value.get(), MPFR_RNDN)
             : mpfr_cos(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      }
      case 6: {
        const long k = 2 + pick(60);
        t.text = "pi^" + std::to_string(k);
        mpfr_const_pi(t.value.get(), MPFR_RNDN);
        mpfr_pow_si(t.value.get(), t.value.get(), k, MPFR_RNDN);
        break;
      }
      case 7: {
        const long k = 720 + pick(400);
        const bool small = pick(2) == 0;
        t.text = std::string("exp(") + (small ? "-" : "") + std::to_string(k) + ")";
        mpfr_set_si(t.value.get(), small ? -k : k, MPFR_RNDN);
        mpfr_exp(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      }
      default: {
        const long k = 2 + pick(30);
        t.text = "e^" + std::to_string(k);
        mpfr_set_si(t.value.get(), k, MPFR_RNDN);
        mpfr_exp(t.value.get(), t.value.get(), MPFR_RNDN);
        break;
      }
    }
    return t;
  }

  // A line: a scaled value, a cancellation against the whole number nearest it, a product, a root
  // of a tiny value, or a rounding of a scaled value.
  Term line() {
    Term a = atom();
    const long scale = 16 + pick(15);
    Term scaled;
    scaled.text = a.text + " * 10^" + std::to_string(scale);
    mpfr_mul_z(scaled.value.get(), a.value.get(), mpz_class(power_of_ten(scale)).get_mpz_t(), MPFR_RNDN);
    switch (pick(6)) {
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
        Term b = atom();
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
        const int way = pick(3);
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

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::mt19937_64 random_;
};

// The number a text shows and half a unit of its last digit, or none for a text that writes no
// number (a symbolic one in exact mode).
struct Shown {
  mpq_class value, half_unit;
  bool marked;
};

std::optional<Shown> read_shown(std::string text) {
  Shown shown;
  shown.marked = text.starts_with(kMark);
  if (shown.marked) text.erase(0, kMark.size());
  std::erase(text, ',');
  if (text.empty() || text.find_first_not_of("0123456789.-e") != std::string::npos) return std::nullopt;
  long exponent = 0;
  if (const size_t e = text.find('e'); e != std::string::npos) {
    // "e" alone, or in "3e", is the constant an exact text names.
    const std::string digits = text.substr(e + 1);
    if (e == 0 || digits.empty() || digits.find_first_not_of("0123456789-") != std::string::npos)
      return std::nullopt;
    exponent = std::stol(digits);
    text.erase(e);
  }
  long places = 0;
  if (const size_t point = text.find('.'); point != std::string::npos) {
    places = static_cast<long>(text.size() - point - 1);
    text.erase(point, 1);
  }
  const bool negative = text.starts_with('-');
  if (negative) text.erase(0, 1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  shown.value = mpq_class(mpz_class(text, 10)) * power_of_ten(exponent - places);
  if (negative) shown.value = -shown.value;
  shown.half_unit = power_of_ten(exponent - places) / 2;
  shown.value.canonicalize();
  shown.half_unit.canonicalize();
  return shown;
}

void expect_sure_text(const Term& line, const std::string& text) {
  SCOPED_TRACE(line.text + " shows " + text);
  const std::optional<Shown> shown = read_shown(text);
  if (!shown) {
    EXPECT_EQ(text.find("\u2248"), std::string::npos) << "a text that writes no number is an exact form";
    EXPECT_EQ(text.find("rror"), std::string::npos) << "every line has a value";
    return;
  }
  const mpq_class reference = rational_of(line.value.get());
  EXPECT_LE(abs(shown->value - reference), shown->half_unit) << "a digit shown is no digit of the value";
  if (!shown->marked) {
    // At 1,024 bits an exact value and its reference differ by far less than any digit.
    const mpq_class tiny = (abs(reference) + 1) / power_of_ten(250);
    EXPECT_LE(abs(shown->value - reference), tiny) << "an unmarked text is the value itself";
  }
}

}  // namespace sure_property

using sure_property::expect_sure_text;
using sure_property::Lines;
using sure_property::Term;

TEST(SureDigitsProperty, EveryShownDigitIsTheValuesAndOnlyExactTextsAreUnmarked) {
  Lines lines(20261217);
  for (int round = 0; round < 2000; ++round) {
    const Term line = lines.line();
    for (const int places : {4, 10, 15}) {
      for (const bool exact_mode : {true, false}) {
        EngineConfig settings = exact_mode ? engine_config_default() : test_support::decimal_mode_settings();
        settings.decimal_places = static_cast<uint8_t>(places);
        const std::string text = test_support::last_line_text(line.text, settings);
        expect_sure_text(line, text);
      }
    }
  }
}

}  // namespace
}  // namespace kiv
