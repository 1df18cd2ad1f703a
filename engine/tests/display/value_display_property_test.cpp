#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "display_support.h"
#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/model/big_convert.h"

// Seeded random values of every numeric kind, shown in both modes by one rule: each text is the
// value (to 15 significant digits for a float), or is marked "≈", or is in scientific notation; and whatever
// digits a text shows in fixed notation are right: a float past 2^53 shows the whole number it holds, never
// zeros in place of its digits, marked as it holds only some of the digits of the number it stands for.

namespace kiv::display_test {
namespace {

constexpr std::string_view kMark = "\u2248 ";

struct Shown {
  bool marked = false;
  bool scientific = false;
  mpq_class value;
};

mpz_class power_of_ten(unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, n);
  return p;
}

// The number a text shows under the default separators, once its unit, sign or percent is taken
// off: "≈ $1,234.5", "12 km", "7%", "-3/4", "1.2346e-9". None for a text that writes no number.
std::optional<Shown> read_shown(std::string text, std::string_view unit) {
  Shown shown;
  if (text.starts_with(kMark)) {
    shown.marked = true;
    text.erase(0, kMark.size());
  }
  if (!unit.empty() && text.starts_with(unit)) {
    text.erase(0, unit.size());
  } else if (!unit.empty() && text.ends_with(unit)) {
    text.erase(text.size() - unit.size());
    if (text.ends_with(' ')) text.pop_back();
  }
  std::string plain;
  for (char c : text) {
    if (c != ',') plain += c;
  }
  if (plain.empty()) return std::nullopt;
  if (const size_t slash = plain.find('/'); slash != std::string::npos) {
    shown.value = mpq_class(plain, 10);
    shown.value.canonicalize();
    return shown;
  }
  long exponent = 0;
  if (const size_t e = plain.find('e'); e != std::string::npos) {
    shown.scientific = true;
    exponent = std::stol(plain.substr(e + 1));
    plain.erase(e);
  }
  const bool negative = plain.starts_with('-');
  if (negative) plain.erase(0, 1);
  long places = 0;
  if (const size_t point = plain.find('.'); point != std::string::npos) {
    places = static_cast<long>(plain.size() - point - 1);
    plain.erase(point, 1);
  }
  if (plain.empty() || plain.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  mpq_class value{mpz_class(plain, 10)};
  const long shift = exponent - places;
  if (shift >= 0) {
    value *= power_of_ten(static_cast<unsigned long>(shift));
  } else {
    value /= power_of_ten(static_cast<unsigned long>(-shift));
  }
  shown.value = negative ? mpq_class(-value) : value;
  return shown;
}

// Whether a shown number reads back as the value to the 15 significant digits every double holds:
// within one unit of the value's 15th digit.
bool agrees_to_fifteen_digits(const mpq_class& shown, const mpq_class& value) {
  if (sgn(value) == 0) return sgn(shown) == 0;
  const long e = static_cast<long>(std::floor(std::log10(std::fabs(value.get_d()))));
  const long unit = e - 14;
  mpq_class one_unit(1);
  if (unit >= 0) {
    one_unit *= power_of_ten(static_cast<unsigned long>(unit));
  } else {
    one_unit /= power_of_ten(static_cast<unsigned long>(-unit));
  }
  return abs(shown - value) <= one_unit;
}

// Whether the text's digits are the value rounded to the places of the settings (half up; no more
// than twelve are shown), allowing the last bit a double's rounding may move.
bool rounded_at_places(const mpq_class& shown, const mpq_class& value, const EngineConfig& config) {
  mpq_class half(1, 2 * power_of_ten(std::min<unsigned long>(config.decimal_places, 12)));
  half.canonicalize();
  const mpq_class slack = abs(value) / (mpz_class(1) << 52);
  return abs(shown - value) <= half + slack;
}

constexpr double kTwoTo53 = 9007199254740992.0;

// The significant digits of a terminating decimal: from its first non-zero digit to its last one.
size_t significant_digits(const mpq_class& shown) {
  if (sgn(shown) == 0) return 0;
  mpz_class digits = abs(shown.get_num());
  mpz_class denominator = shown.get_den();
  while (denominator != 1) {
    digits *= 10;
    const mpz_class common = gcd(digits, denominator);
    digits /= common;
    denominator /= common;
  }
  while (mpz_divisible_ui_p(digits.get_mpz_t(), 10)) digits /= 10;
  return digits.get_str().size();
}

// A float's text in either mode: its fixed digits are its own, rounded to the places; unmarked, they
// are the value to 15 digits; past 2^53 only the whole number it holds, marked.
void expect_float_text(double x, const std::string& text, std::string_view unit, const EngineConfig& config) {
  SCOPED_TRACE(text);
  const std::optional<Shown> shown = read_shown(text, unit);
  ASSERT_TRUE(shown);
  const mpq_class value = bigrat_from_double(x);
  if (shown->scientific) return;
  if (std::fabs(x) >= kTwoTo53) {
    EXPECT_EQ(shown->value, value) << "a float past 2^53 shows the whole number it holds";
    EXPECT_TRUE(shown->marked)
        << "a float past 2^53 is marked: it holds only some of the digits of what it stands for";
    return;
  }
  EXPECT_TRUE(rounded_at_places(shown->value, value, config));
  EXPECT_LE(significant_digits(shown->value), 17u) << "a double holds no more digits than 17";
  if (!shown->marked) {
    EXPECT_TRUE(agrees_to_fifteen_digits(shown->value, value)) << "unmarked, the digits are the value's";
    EXPECT_LE(significant_digits(shown->value), 15u) << "past the 15th digit a float's text is marked";
  }
}

// An exact number's text: unmarked it is the value itself (to 15 digits in Decimal mode); marked,
// its decimals at the places.
void expect_exact_text(const mpq_class& value, const std::string& text, const EngineConfig& config,
                       std::string_view unit = "") {
  SCOPED_TRACE(text);
  const std::optional<Shown> shown = read_shown(text, unit);
  ASSERT_TRUE(shown);
  if (shown->scientific) return;
  if (!shown->marked) {
    if (config.exact_mode) {
      EXPECT_EQ(shown->value, value);
    } else {
      EXPECT_TRUE(agrees_to_fifteen_digits(shown->value, value)) << "unmarked, the digits are the value's";
    }
    return;
  }
  EXPECT_TRUE(rounded_at_places(shown->value, value, config));
  EXPECT_NE(shown->value, value) << "a mark stands only where the digits are cut";
}

// Parts below this in themselves, and within a double's rounding of the other part, are shown as
// zero on purpose: the 1.2e-16 that rounding leaves beside 1 is noise, 10^-13 beside 1 is not.
constexpr double kComplexZero = 1e-12;
constexpr double kComplexNoiseBeside = 16 * 0x1p-52;

bool is_shown_as_zero(double part, Complex z) {
  const double size = std::fabs(part);
  return size < kComplexZero && size <= kComplexNoiseBeside * std::max(std::fabs(z.re), std::fabs(z.im));
}

// A complex number's text in either mode: unmarked, each part it writes in fixed notation is the
// value's part to 15 digits ("1.5 - 2i", "-3.25i", "i"; "≈ " before the whole when a part is cut).
void expect_complex_text(Complex z, std::string text) {
  SCOPED_TRACE(text);
  if (text.starts_with(kMark)) return;
  std::string re_text = text;
  std::string im_text;
  if (text.ends_with('i')) {
    text.pop_back();
    size_t split = text.rfind(" + ");
    if (split == std::string::npos) split = text.rfind(" - ");
    if (split == std::string::npos) {
      re_text.clear();
      im_text = text;
    } else {
      re_text = text.substr(0, split);
      im_text = (text[split + 1] == '-' ? "-" : "") + text.substr(split + 3);
    }
    if (im_text.empty() || im_text == "-") im_text += "1";
  }
  const auto expect_part = [&z](const std::string& part_text, double part) {
    const double expected = is_shown_as_zero(part, z) ? 0.0 : part;
    if (part_text.empty()) {
      EXPECT_EQ(expected, 0.0);
      return;
    }
    const std::optional<Shown> shown = read_shown(part_text, "");
    ASSERT_TRUE(shown);
    if (shown->scientific) return;
    EXPECT_TRUE(agrees_to_fifteen_digits(shown->value, bigrat_from_double(expected)))
        << "unmarked, each part's digits are the value's";
    if (std::trunc(part) != part) {
      EXPECT_LE(significant_digits(shown->value), 15u) << "past the 15th digit a part's text is marked";
    }
  };
  expect_part(re_text, z.re);
  expect_part(im_text, z.im);
}

// A float matrix's text: each element, between "[", ", " and "]", is a float's text; one past 2^53
// is written in scientific notation.
void expect_float_matrix_text(double a, double b, const std::string& text, const EngineConfig& config) {
  SCOPED_TRACE(text);
  ASSERT_TRUE(text.starts_with('[') && text.ends_with(']'));
  const std::string inner = text.substr(1, text.size() - 2);
  const size_t split = inner.find(", ");
  ASSERT_NE(split, std::string::npos);
  expect_float_text(a, inner.substr(0, split), "", config);
  expect_float_text(b, inner.substr(split + 2), "", config);
}

class Draws {
 public:
  explicit Draws(unsigned seed) : random_(seed) {}

  // A float of any magnitude from 1e-15 to 1e30, of either sign, with up to 17 digits.
  double float_value() {
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-15, 30);
    const double x = mantissa(random_) * std::pow(10.0, exponent(random_));
    return coin() ? -x : x;
  }
  // A float from 10^12 to 2^60, where a double holds fewer digits than its whole part and its
  // fraction would show at ten or fifteen places.
  double large_float() {
    std::uniform_real_distribution<double> power(12, 60 * std::log10(2.0));
    const double x = std::pow(10.0, power(random_));
    return coin() ? -x : x;
  }
  // A multiple of a quarter up to a million: exact in a double and shown whole at two places, so
  // that unmarked texts are drawn too.
  double quarter() {
    std::uniform_int_distribution<int> quarters(-4000000, 4000000);
    return quarters(random_) / 4.0;
  }
  // A whole float: an integer of up to 63 bits, converted.
  double whole_float() {
    std::uniform_int_distribution<int> bits(1, 63);
    const int b = bits(random_);
    std::uniform_int_distribution<uint64_t> n(0, (uint64_t{1} << b) - 1);
    return static_cast<double>(n(random_));
  }
  mpz_class integer() {
    std::uniform_int_distribution<int> digits(1, 40);
    std::string text(static_cast<size_t>(digits(random_)), '0');
    std::uniform_int_distribution<int> digit(0, 9);
    for (char& c : text) c = static_cast<char>('0' + digit(random_));
    mpz_class n(text, 10);
    return coin() ? mpz_class(-n) : n;
  }
  // A decimal as typed: up to 15 significant digits and up to 15 places.
  struct TypedDecimal {
    mpq_class value;
    int places;
  };
  TypedDecimal typed_decimal() {
    std::uniform_int_distribution<int> digits(1, 15);
    std::string text(static_cast<size_t>(digits(random_)), '0');
    std::uniform_int_distribution<int> digit(0, 9);
    for (char& c : text) c = static_cast<char>('0' + digit(random_));
    const int places = std::uniform_int_distribution<int>(0, 15)(random_);
    mpq_class value(mpz_class(text, 10), power_of_ten(static_cast<unsigned long>(places)));
    value.canonicalize();
    return {coin() ? mpq_class(-value) : value, places};
  }
  mpq_class fraction() {
    mpq_class q(integer(), abs(integer()) + 1);
    q.canonicalize();
    return q;
  }
  // The places the settings offer (0, 4, 10, 15) and those between.
  int places() {
    constexpr int kPlaces[] = {0, 1, 2, 3, 4, 5, 6, 10, 12, 15};
    return kPlaces[std::uniform_int_distribution<size_t>(0, std::size(kPlaces) - 1)(random_)];
  }
  double any_float() {
    switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
      case 0: return float_value();
      case 1: return large_float();
      default: return whole_float();
    }
  }
  bool coin() { return random_() % 2 == 0; }

 private:
  std::mt19937_64 random_;
};

EngineConfig with_places(EngineConfig config, int places) {
  config.decimal_places = static_cast<uint8_t>(places);
  config.rounding_mode = "half_up";
  return config;
}

TEST(ValueDisplayProperty, EveryShownDigitIsTheValuesOrTheTextIsMarked) {
  Draws draws(77);
  for (int round = 0; round < 2000; ++round) {
    const int places = draws.places();
    for (const EngineConfig& config :
         {with_places(defaults(), places), with_places(decimals_mode(), places)}) {
      SCOPED_TRACE(config.exact_mode ? "exact mode" : "Decimal mode");
      const double x = draws.any_float();
      expect_float_text(x, format_value(Value::number(x), config), "", config);
      // An amount is a float result; a percentage known exactly shows the exact number's digits as
      // Decimal mode does, in both modes.
      expect_float_text(x, format_value(Value::Quantity{"km", x}, config), "km", config);
      expect_float_text(x, format_value(Value::Quantity{"$", x}, config), "$", config);
      expect_float_text(x, format_value(Value::Percentage{x}, config), "%", config);
      EngineConfig decimals = config;
      decimals.exact_mode = false;
      const mpq_class percent = draws.coin() ? mpq_class(draws.integer()) : draws.fraction();
      expect_exact_text(percent, format_value(exact_percentage(percent), config), decimals, "%");
      const double y = draws.any_float();
      expect_float_matrix_text(x, y, format_value(Value::Matrix{{x, y}, 1, 2}, config), config);
      const Complex z{draws.coin() ? draws.any_float() : draws.quarter(),
                      draws.coin() ? draws.any_float() : draws.quarter()};
      expect_complex_text(z, format_value(z, config));
      const mpz_class n = draws.integer();
      expect_exact_text(mpq_class(n), format_value(Value::integer(n), config), config);
      const mpq_class q = draws.fraction();
      expect_exact_text(q, format_value(Value::BigRational(q), config), config);
      // A typed decimal with no more places than the settings show is shown as typed.
      const Draws::TypedDecimal typed = draws.typed_decimal();
      const std::string typed_text = format_value(Value::BigRational(typed.value), config);
      expect_exact_text(typed.value, typed_text, config);
      if (!config.exact_mode && typed.places <= places) {
        SCOPED_TRACE(typed_text);
        const std::optional<Shown> shown = read_shown(typed_text, "");
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->marked);
        EXPECT_EQ(shown->value, typed.value) << "a typed decimal is shown as typed";
      }
    }
  }
}

// A complex value whose parts are small in themselves keeps them: only a part small beside the
// other is noise. "(1 + 2i)/10^13" is no real number.
TEST(ValueDisplayProperty, SmallComplexPartsAreShownUnlessNoiseBesideTheOther) {
  Draws draws(85);
  std::uniform_int_distribution<int> smallness(12, 300);
  std::mt19937_64 random(85);
  for (int round = 0; round < 2000; ++round) {
    const auto tiny = [&] {
      const double x = draws.float_value() * std::pow(10.0, -smallness(random));
      return std::isfinite(x) ? x : 0.0;
    };
    const Complex z{draws.coin() ? tiny() : draws.quarter(), draws.coin() ? tiny() : draws.float_value()};
    for (EngineConfig config : {defaults(), decimals_mode()}) {
      config.decimal_places = static_cast<uint8_t>(draws.places());
      std::string text = format_value(z, config);
      expect_complex_text(z, text);
      SCOPED_TRACE(text);
      if (text.starts_with(kMark)) text.erase(0, kMark.size());
      const bool shows_imaginary = text.ends_with('i');
      const bool shows_real =
          !shows_imaginary || text.find(" + ") != std::string::npos || text.find(" - ") != std::string::npos;
      EXPECT_EQ(shows_imaginary, z.im != 0 && !is_shown_as_zero(z.im, z));
      if (z.im != 0 && !is_shown_as_zero(z.im, z)) {
        EXPECT_EQ(shows_real, z.re != 0 && !is_shown_as_zero(z.re, z));
      }
    }
  }
}

// The value of exp(x) or 10^x for the double x, to 200 bits, as an exact rational.
mpq_class high_precision(double x, bool power_of_ten) {
  mpfr_t argument, result;
  mpfr_init2(argument, 64);
  mpfr_init2(result, 200);
  mpfr_set_d(argument, x, MPFR_RNDN);
  if (power_of_ten) {
    mpfr_exp10(result, argument, MPFR_RNDN);
  } else {
    mpfr_exp(result, argument, MPFR_RNDN);
  }
  mpz_class mantissa;
  const mpfr_exp_t exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), result);
  mpfr_clear(argument);
  mpfr_clear(result);
  mpq_class value(mantissa);
  if (exponent >= 0) {
    mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  }
  return value;
}

// A float from exp or a power between 10^15 and 2^53 is whole, and its 16th digit is its rounding:
// in both modes and at every places setting its text is marked, and the digits it shows agree with
// the value computed at high precision to the 15 that a double holds.
TEST(ValueDisplayProperty, ComputedFloatsBetweenTenToTheFifteenAndTwoToThe53AreMarked) {
  std::mt19937_64 random(92);
  std::uniform_real_distribution<double> logarithm(15, std::log10(kTwoTo53));
  for (int round = 0; round < 2000; ++round) {
    const bool power_of_ten = round % 2 == 0;
    const double exponent = power_of_ten ? logarithm(random) : logarithm(random) * std::log(10.0);
    const double x = power_of_ten ? std::pow(10.0, exponent) : std::exp(exponent);
    if (!(x >= 1e15 && x < kTwoTo53)) continue;
    const mpq_class reference = high_precision(exponent, power_of_ten);
    for (int places : {0, 4, 10, 15}) {
      for (const EngineConfig& config :
           {with_places(defaults(), places), with_places(decimals_mode(), places)}) {
        const std::string text = format_value(Value::number(x), config);
        SCOPED_TRACE(std::string(power_of_ten ? "10^" : "exp ") + std::to_string(exponent) + " shows " +
                     text);
        const std::optional<Shown> shown = read_shown(text, "");
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->marked) << "a computed float's 16th digit is no digit of its value";
        EXPECT_TRUE(agrees_to_fifteen_digits(shown->value, reference))
            << "the digits shown are the value's to fifteen";
      }
    }
  }
}

// At every setting, more places never show fewer significant digits of a float: π·10^-12 is
// 3.1416e-12 at four places and no 0.000000000003 at fifteen; π/1000 is 0.003 at three places, so
// no 3.14e-3 at two.
TEST(ValueDisplayProperty, MorePlacesNeverShowFewerDigits) {
  Draws draws(7);
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> smallness(0, 290);
  for (int round = 0; round < 2000; ++round) {
    const double x = draws.float_value() * std::pow(10.0, -smallness(random));
    if (x == 0 || !std::isnormal(x)) continue;
    for (EngineConfig config : {defaults(), decimals_mode()}) {
      size_t fewest = 0;
      for (int places = 0; places <= 15; ++places) {
        const std::string text = format_value(Value::number(x), with_places(config, places));
        SCOPED_TRACE(text);
        const std::optional<Shown> shown = read_shown(text, "");
        ASSERT_TRUE(shown);
        const size_t digits = significant_digits(shown->value);
        EXPECT_GE(digits, fewest) << places << " places show fewer digits than fewer places do";
        fewest = std::max(fewest, digits);
      }
    }
  }
}

// A reference value at far more bits than a double's, released with its scope.
class Reference {
 public:
  Reference() { mpfr_init2(v_, 256); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  ~Reference() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  // The exact binary value, which MPFR holds as a fraction of a power of two.
  mpq_class rational() const {
    mpz_class mantissa;
    const long exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), v_);
    mpq_class q(mantissa);
    if (exponent >= 0) {
      mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
    } else {
      mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
    }
    return q;
  }

 private:
  mpfr_t v_;
};

// The factors the values are made of: π, e and roots, as a line writes them and at the reference's
// precision.
struct Factor {
  SymExpr expr;
  void (*reference)(mpfr_ptr);
};

std::vector<Factor> factors() {
  return {
      {SymExpr::var("pi"), [](mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); }},
      {SymExpr::var("e"),
       [](mpfr_ptr r) {
         mpfr_set_ui(r, 1, MPFR_RNDN);
         mpfr_exp(r, r, MPFR_RNDN);
       }},
      {SymExpr::unary(SymKind::Sqrt, SymExpr::integer(2)), [](mpfr_ptr r) { mpfr_sqrt_ui(r, 2, MPFR_RNDN); }},
      {SymExpr::unary(SymKind::Neg, SymExpr::unary(SymKind::Sqrt, SymExpr::integer(7))),
       [](mpfr_ptr r) {
         mpfr_sqrt_ui(r, 7, MPFR_RNDN);
         mpfr_neg(r, r, MPFR_RNDN);
       }},
  };
}

// 10^k exactly, for k of either sign.
mpq_class ten_to(long k) {
  mpq_class q(power_of_ten(static_cast<unsigned long>(std::labs(k))));
  return k >= 0 ? q : mpq_class(1 / q);
}

// A value past a double's range is shown in scientific notation with the digits the places allow,
// marked, and its digits are the value's rounded there (a 53-bit float holds far more than the
// twelve places shown, so the last shown digit may move by its rounding alone).
void expect_wide_text(const mpq_class& reference, const std::string& text, const EngineConfig& config) {
  SCOPED_TRACE(text);
  const std::optional<Shown> shown = read_shown(text, "");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->marked) << "a float past a double's range holds only some of the digits";
  ASSERT_TRUE(shown->scientific) << "past a double's range a value is written in scientific notation";
  const long places = std::min<long>(config.decimal_places, 12);
  const size_t e_at = text.find('e');
  const long exponent = std::stol(text.substr(e_at + 1));
  // Half a unit of the last digit shown, and the float's own rounding.
  const mpq_class half_unit = ten_to(exponent - places) / 2;
  const mpq_class slack = abs(reference) / (mpz_class(1) << 50);
  EXPECT_LE(abs(shown->value - reference), half_unit + slack) << "the shown digits are the value's";
  EXPECT_LE(significant_digits(shown->value), static_cast<size_t>(places + 1));
}

// Values from 10^-1000 to 10^1000 made of π, e and roots, as a constant tree and as the float a
// computation keeps, shown at every offered place count against a reference at 256 bits.
TEST(ValueDisplayProperty, ValuesPastADoublesRangeShowTheirOwnDigits) {
  std::mt19937_64 random(92);
  std::uniform_int_distribution<long> power(-1000, 1000);
  const std::vector<Factor> all = factors();
  for (int round = 0; round < 400; ++round) {
    const Factor& factor = all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
    long k = power(random);
    if (std::labs(k) < 320) k += k < 0 ? -320 : 320;
    Reference reference;
    factor.reference(reference.get());
    const mpq_class exact = reference.rational() * ten_to(k);
    const SymExpr tree = SymExpr::binary(SymKind::Mul, factor.expr, SymExpr::rational(ten_to(k)));
    // The float a line computes: the factor's double times the power's float, rounded once.
    const std::optional<Value::Number> view = sym_eval_wide(tree);
    ASSERT_TRUE(view && view->is_wide());
    for (int places : {0, 4, 10, 12, 15}) {
      SCOPED_TRACE("k = " + std::to_string(k) + ", places " + std::to_string(places));
      const EngineConfig decimal = with_places(decimals_mode(), places);
      expect_wide_text(exact, format_value(Value::Symbolic(tree), decimal), decimal);
      for (const EngineConfig& config : {decimal, with_places(defaults(), places)}) {
        expect_wide_text(exact, format_value(Value(*view), config), config);
      }
    }
  }
}

using Gaussian = std::pair<mpz_class, mpz_class>;

// The parts a text of whole parts shows, grouped or not: "4,294,967,296 + 4,294,967,296i", "-8i",
// "i", "1,024". None for any other text, a marked one included.
std::optional<Gaussian> read_gaussian(std::string text) {
  std::erase(text, ',');
  const auto whole = [](const std::string& digits) -> std::optional<mpz_class> {
    if (digits.empty() || digits == "-") return mpz_class(digits.empty() ? 1 : -1);
    const size_t start = digits.starts_with('-') ? 1 : 0;
    if (start == digits.size() || digits.find_first_not_of("0123456789", start) != std::string::npos)
      return std::nullopt;
    return mpz_class(digits, 10);
  };
  if (!text.ends_with('i')) {
    auto re = text.empty() ? std::nullopt : whole(text);
    if (!re) return std::nullopt;
    return Gaussian{*re, 0};
  }
  text.pop_back();
  size_t split = text.rfind(" + ");
  if (split == std::string::npos) split = text.rfind(" - ");
  std::string re_text = "0";
  std::string im_text = text;
  if (split != std::string::npos) {
    re_text = text.substr(0, split);
    im_text = (text[split + 1] == '-' ? "-" : "") + text.substr(split + 3);
  }
  auto re = whole(re_text);
  auto im = whole(im_text);
  if (!re || !im) return std::nullopt;
  return Gaussian{*re, *im};
}

SymExpr gaussian_expr(long re, long im) {
  return SymExpr::binary(SymKind::Add, SymExpr::integer(re),
                         SymExpr::binary(SymKind::Mul, SymExpr::integer(im), SymExpr::var("i")));
}

// Every power up to 200 of a Gaussian integer is shown exactly, in both modes, with every digit of
// both parts and no mark: (1 + i)^65 is 2^32 + 2^32·i, (2i)^100 is 2^100.
TEST(ValueDisplayProperty, ExactComplexPowersShowEveryDigitOfBothParts) {
  const std::pair<long, long> bases[] = {{1, 1}, {0, 2}, {1, -1}, {-3, 4}, {2, -7}};
  for (const auto& [a, b] : bases) {
    Gaussian expected{1, 0};
    for (long n = 1; n <= 200; ++n) {
      expected = Gaussian{expected.first * a - expected.second * b, expected.first * b + expected.second * a};
      // As a line holds it: a real power is an exact integer.
      const Value power = normalize_exact(
          simplify_expr(SymExpr::binary(SymKind::Pow, gaussian_expr(a, b), SymExpr::integer(n))));
      for (const EngineConfig& config : {defaults(), decimals_mode()}) {
        const std::string text = format_value(power, config);
        SCOPED_TRACE("(" + std::to_string(a) + " + " + std::to_string(b) + "i)^" + std::to_string(n) +
                     " shows " + text);
        const std::optional<Gaussian> shown = read_gaussian(text);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->first, expected.first);
        EXPECT_EQ(shown->second, expected.second);
      }
    }
  }
}

}  // namespace
}  // namespace kiv::display_test
