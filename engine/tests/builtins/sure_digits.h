#pragma once

// What the sure-digit property tests share: numbers at 1,024 bits to hold a line's true value, a
// seeded source of values whose doubles lose digits, and the check that every number a display
// writes is the value's, rounded at its last digit, and marked "≈" unless it is the value itself.

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "both_modes.h"
#include "sheet.h"

namespace kiv::test_support::sure_digits {

inline constexpr mpfr_prec_t kReferenceBits = 1024;
inline constexpr std::string_view kMark = "\u2248 ";

// One MPFR number at the reference precision, released with its scope.
class Reference {
 public:
  Reference() { mpfr_init2(v_, kReferenceBits); }
  explicit Reference(const mpz_class& n) : Reference() { mpfr_set_z(v_, n.get_mpz_t(), MPFR_RNDN); }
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

inline mpq_class rational_of(mpfr_srcptr x) {
  mpz_class mantissa;
  const long exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), x);
  mpq_class q(mantissa);
  if (exponent >= 0) mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  if (exponent < 0) mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  return q;
}

inline mpq_class power_of_ten(long e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(e)));
  return e >= 0 ? mpq_class(p) : mpq_class(1, p);
}

inline mpz_class whole_power_of_ten(long e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e));
  return p;
}

// A line's text and its value at the reference precision.
struct Term {
  std::string text;
  Reference value;
};

// A scaled value and the whole number nearest it, whose difference keeps only the digits a double
// loses. The whole number is 0 where the value is too large for any digit to cancel.
struct Cancelling {
  Term scaled;
  mpz_class whole;
};

// How many random lines a property test draws, and from which seed: KIV_SURE_DIGITS_LINES and
// KIV_SURE_DIGITS_SEED raise them for a long run by hand.
inline uint64_t sure_digits_knob(const char* name, uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Seeded values of every sort whose double loses digits or that lie past a double's range.
class Draws {
 public:
  explicit Draws(uint64_t seed) : random_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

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

  // An atom times 10^16 … 10^30.
  Term scaled(const Term& a) {
    const long scale = 16 + pick(15);
    Term t;
    t.text = a.text + " * 10^" + std::to_string(scale);
    mpfr_mul_z(t.value.get(), a.value.get(), whole_power_of_ten(scale).get_mpz_t(), MPFR_RNDN);
    return t;
  }

  // Cancellations reach from 2^53 to about 10^30; a larger value is kept whole.
  Cancelling cancelling() {
    Cancelling c{scaled(atom()), 0};
    if (mpfr_get_exp(c.scaled.value.get()) <= 100)
      mpfr_get_z(c.whole.get_mpz_t(), c.scaled.value.get(), MPFR_RNDN);
    return c;
  }

  // An exact whole number of 17 to 30 digits, either sign.
  mpz_class big_integer() {
    const int digits = 17 + pick(14);
    std::string text = std::to_string(1 + pick(9));
    for (int i = 1; i < digits; ++i) text += static_cast<char>('0' + pick(10));
    const mpz_class n(text, 10);
    return pick(2) == 0 ? mpz_class(-n) : n;
  }

 private:
  std::mt19937_64 random_;
};

// One number a display writes: its value, half a unit of its last digit, and whether "≈" marks it.
struct ShownNumber {
  mpq_class value, half_unit;
  bool marked = false;
};

// A display read apart: its numbers in order, and the text between them.
struct ShownDisplay {
  std::vector<ShownNumber> numbers;
  std::string rest;
};

inline bool is_digit_at(std::string_view text, size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The number written at `at` ("-1,234.5e-7"), with `at` moved past it. A number after " - " is the
// negative part of a complex text ("3 - 4i").
inline ShownNumber read_number_at(std::string_view text, size_t& at, bool negated) {
  std::string digits;
  const bool negative = text[at] == '-';
  if (negative) ++at;
  while (is_digit_at(text, at) || (text[at] == ',' && is_digit_at(text, at + 1))) {
    if (text[at] != ',') digits += text[at];
    ++at;
  }
  long places = 0;
  if (at < text.size() && text[at] == '.' && is_digit_at(text, at + 1)) {
    for (++at; is_digit_at(text, at); ++at, ++places) digits += text[at];
  }
  long exponent = 0;
  const size_t sign = at + 1 < text.size() && text[at + 1] == '-' ? 1 : 0;
  if (at < text.size() && text[at] == 'e' && is_digit_at(text, at + 1 + sign)) {
    size_t end = at + 1 + sign;
    while (is_digit_at(text, end)) ++end;
    exponent = std::stol(std::string(text.substr(at + 1, end - at - 1)));
    at = end;
  }
  ShownNumber shown;
  shown.value = mpq_class(mpz_class(digits, 10)) * power_of_ten(exponent - places);
  if (negative != negated) shown.value = -shown.value;
  shown.half_unit = power_of_ten(exponent - places) / 2;
  shown.value.canonicalize();
  shown.half_unit.canonicalize();
  return shown;
}

inline ShownDisplay read_display(std::string_view text) {
  ShownDisplay display;
  const bool whole_marked = text.starts_with(kMark);
  bool marked = false;
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at).starts_with(kMark)) {
      marked = true;
      at += kMark.size();
      continue;
    }
    const bool starts_number = is_digit_at(text, at) || (text[at] == '-' && is_digit_at(text, at + 1));
    const char before = at == 0 ? ' ' : text[at - 1];
    if (starts_number && !std::isalpha(static_cast<unsigned char>(before))) {
      const bool negated = display.rest.ends_with(" - ");
      ShownNumber shown = read_number_at(text, at, negated);
      // An exact fraction ("-7/2", an exact entry beside floats) is one number, as exact as the
      // reference can tell.
      if (at + 1 < text.size() && text[at] == '/' && is_digit_at(text, at + 1)) {
        ++at;
        shown.value /= read_number_at(text, at, false).value;
        shown.half_unit = (abs(shown.value) + 1) / power_of_ten(250);
      }
      shown.marked = marked || whole_marked;
      display.numbers.push_back(std::move(shown));
      marked = false;
      continue;
    }
    display.rest += text[at++];
  }
  return display;
}

// What a line must show: its numbers in the order the display writes them (at 1,024 bits), the
// letters beside them ("km", "%", "i" of a complex part), or a truth for a comparison.
struct Expectation {
  std::string sheet = {};
  std::vector<Reference> numbers = {};
  std::string letters = {};
  std::optional<bool> truth = {};
  // Every input is exact: every number shown is unmarked and exact.
  bool exact = false;
};

// The display's text beside its numbers, without the brackets and signs of lists, ranges and
// complex parts.
inline std::string letters_of(std::string_view rest) {
  std::string letters;
  for (const char c : rest) {
    if (std::string_view(" []();,->+").find(c) == std::string_view::npos) letters += c;
  }
  return letters;
}

// Whether the letters of a display are those of a symbolic form, which exact mode keeps.
inline bool is_exact_form(std::string_view letters) {
  for (const std::string_view sign : {"\u03c0", "\u221a", "*", "/", "^", "e", "ln"}) {
    if (letters.find(sign) != std::string_view::npos) return true;
  }
  return false;
}

// A reference's first 40 digits, for a failure's message.
inline std::string digits_of(const Reference& reference) {
  char* text = nullptr;
  mpfr_asprintf(&text, "%.40Rg", reference.get());
  std::string digits(text);
  mpfr_free_str(text);
  return digits;
}

inline void expect_sure_number(const ShownNumber& shown, const Reference& reference, bool exact) {
  const mpq_class value = rational_of(reference.get());
  EXPECT_TRUE(abs(shown.value - value) <= shown.half_unit)
      << "a digit shown is no digit of the value " << digits_of(reference);
  if (exact) {
    EXPECT_FALSE(shown.marked) << "exact inputs give an exact value";
  }
  if (!shown.marked) {
    // At 1,024 bits an exact value and its reference differ by far less than any digit.
    const mpq_class tiny = (abs(value) + 1) / power_of_ten(250);
    EXPECT_TRUE(abs(shown.value - value) <= tiny)
        << "an unmarked number is the value " << digits_of(reference);
  }
}

// A sheet on one line, for a failure's message.
inline std::string one_line(std::string sheet) {
  for (size_t at; (at = sheet.find('\n')) != std::string::npos;) sheet.replace(at, 1, " ; ");
  return sheet;
}

inline void expect_sure_display(const Expectation& line, const std::string& text) {
  SCOPED_TRACE(one_line(line.sheet) + " shows " + text);
  EXPECT_EQ(text.find("rror"), std::string::npos) << "every line has a value";
  EXPECT_EQ(text.find("Infinity"), std::string::npos) << "a finite value shows its digits";
  EXPECT_EQ(text.find("NaN"), std::string::npos) << "every line has a value";
  if (line.truth) {
    EXPECT_EQ(text, *line.truth ? "true" : "false");
    return;
  }
  const ShownDisplay display = read_display(text);
  const std::string letters = letters_of(display.rest);
  if (letters != line.letters) {
    // A form with names of its own ("100000000000000000000π - 314159265358979323846") is exact.
    EXPECT_TRUE(is_exact_form(letters)) << "the display writes the value's form";
    EXPECT_EQ(text.find("\u2248"), std::string::npos) << "a text that writes no number is an exact form";
    return;
  }
  ASSERT_EQ(display.numbers.size(), line.numbers.size()) << "the display writes every part";
  for (size_t i = 0; i < line.numbers.size(); ++i) {
    SCOPED_TRACE("number " + std::to_string(i + 1));
    expect_sure_number(display.numbers[i], line.numbers[i], line.exact);
  }
}

// The line in exact and Decimal mode at 4, 10 and 15 places.
inline void expect_sure_in_every_display(const Expectation& line) {
  for (const int places : {4, 10, 15}) {
    for (const bool exact_mode : {true, false}) {
      EngineConfig settings = exact_mode ? engine_config_default() : decimal_mode_settings();
      settings.decimal_places = static_cast<uint8_t>(places);
      SCOPED_TRACE(std::string(exact_mode ? "exact" : "Decimal") + " mode at " + std::to_string(places) +
                   " places");
      expect_sure_display(line, last_line_text(line.sheet, settings));
    }
  }
}

}  // namespace kiv::test_support::sure_digits
