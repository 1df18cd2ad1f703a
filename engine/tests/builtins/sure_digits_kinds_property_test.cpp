#include <arb_fmpz_poly.h>
#include <flint/fmpz_mat.h>
#include <flint/fmpz_poly_factor.h>
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sure_digits.h"

// Random lines of every kind of value, amounts, percentages, complex parts, vector, matrix and range
// entries, remainders, comparisons, aggregates of arguments and of lines, names bound above, that
// carry values whose doubles lose digits or lie past a double's range, against references at 1,024
// bits: every digit shown is the value's, nothing unmarked is inexact, exact inputs stay exact.

namespace kiv {
namespace {
namespace sure_kinds {

using test_support::sure_digits::Cancelling;
using test_support::sure_digits::Draws;
using test_support::sure_digits::Expectation;
using test_support::sure_digits::kReferenceBits;
using test_support::sure_digits::Reference;
using test_support::sure_digits::Term;

Reference plus(const Reference& a, const Reference& b) {
  Reference r;
  mpfr_add(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}

Reference minus(const Reference& a, const Reference& b) {
  Reference r;
  mpfr_sub(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}

Reference times(const Reference& a, const Reference& b) {
  Reference r;
  mpfr_mul(r.get(), a.get(), b.get(), MPFR_RNDN);
  return r;
}

Reference over(const Reference& a, long d) {
  Reference r;
  mpfr_div_si(r.get(), a.get(), d, MPFR_RNDN);
  return r;
}

Reference whole(const mpz_class& n) {
  return Reference(n);
}

std::string text_of(const mpz_class& n) {
  return n.get_str();
}

// A whole number written where an operand follows an operator: negative ones in brackets.
std::string operand(const mpz_class& n) {
  return n < 0 ? "(" + n.get_str() + ")" : n.get_str();
}

// The scaled value less the whole number nearest it: only the digits its double loses are left.
Reference cancelled(const Cancelling& c) {
  return minus(c.scaled.value, whole(c.whole));
}

Reference middle_of(std::vector<Reference> values) {
  std::sort(values.begin(), values.end(),
            [](const Reference& a, const Reference& b) { return mpfr_less_p(a.get(), b.get()) != 0; });
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : over(plus(values[n / 2 - 1], values[n / 2]), 2);
}

// A value whose remainder a 1,024-bit reference still holds to every digit shown.
Term moderate(Draws& draws) {
  for (;;) {
    Term t = draws.pick(2) == 0 ? draws.atom() : draws.cancelling().scaled;
    if (mpfr_get_exp(t.value.get()) < 400) return t;
  }
}

Expectation remainders(Draws& draws) {
  const Term x = moderate(draws);
  const long divisor = (2 + draws.pick(96)) * (draws.pick(4) == 0 ? -1 : 1);
  Reference r;
  mpfr_fmod(r.get(), x.value.get(), whole(divisor).get(), MPFR_RNDN);
  Expectation e;
  const std::string d = divisor < 0 ? "(" + std::to_string(divisor) + ")" : std::to_string(divisor);
  switch (draws.pick(3)) {
    case 0: e.sheet = "(" + x.text + ") mod " + d; break;
    case 1: e.sheet = "(" + x.text + ") % " + d; break;
    default: e.sheet = "x = " + x.text + "\nx % " + d; break;
  }
  e.numbers.push_back(r);
  return e;
}

Expectation comparisons(Draws& draws) {
  const Cancelling c = draws.cancelling();
  constexpr std::array<std::string_view, 4> kOperators = {" < ", " > ", " <= ", " >= "};
  const int op = draws.pick(4);
  const int sign = mpfr_cmp_z(c.scaled.value.get(), c.whole.get_mpz_t());
  Expectation e;
  // " < " and " > " are strict, " <= " and " >= " hold at equality (sqrt(25) * 10^16).
  e.truth = op == 0 ? sign < 0 : op == 1 ? sign > 0 : op == 2 ? sign <= 0 : sign >= 0;
  const std::string compared = std::string(kOperators[static_cast<size_t>(op)]) + text_of(c.whole);
  e.sheet = draws.pick(2) == 0 ? c.scaled.text + compared : "x = " + c.scaled.text + "\nx" + compared;
  return e;
}

Expectation amount_differences(Draws& draws) {
  const Cancelling c = draws.cancelling();
  Expectation e;
  e.sheet = "(" + c.scaled.text + ") km - " + text_of(c.whole) + " km";
  e.numbers.push_back(cancelled(c));
  e.letters = "km";
  return e;
}

Expectation amount_conversions(Draws& draws) {
  Expectation e;
  e.letters = "m";
  switch (draws.pick(3)) {
    case 0: {
      const Term a = draws.atom();
      e.sheet = "(" + a.text + ") km to m";
      e.numbers.push_back(times(a.value, whole(1000)));
      break;
    }
    case 1: {
      const Term x = draws.cancelling().scaled;
      e.sheet = "(" + x.text + ") cm to m";
      e.numbers.push_back(over(x.value, 100));
      break;
    }
    default: {
      const Cancelling c = draws.cancelling();
      e.sheet = "(" + c.scaled.text + " - " + text_of(c.whole) + ") km to m";
      e.numbers.push_back(times(cancelled(c), whole(1000)));
      break;
    }
  }
  return e;
}

Expectation percentages(Draws& draws) {
  const Cancelling c = draws.cancelling();
  Expectation e;
  e.letters = "%";
  if (draws.pick(2) == 0) {
    e.sheet = "(" + c.scaled.text + " - " + text_of(c.whole) + ")%";
    e.numbers.push_back(cancelled(c));
  } else {
    e.sheet = "(" + c.scaled.text + ")%";
    e.numbers.push_back(c.scaled.value);
  }
  return e;
}

Expectation percentages_of_values(Draws& draws) {
  const Term x = draws.cancelling().scaled;
  const long percent = 1 + draws.pick(99);
  const std::string p = std::to_string(percent) + "%";
  const Reference part = over(times(x.value, whole(percent)), 100);
  Expectation e;
  switch (draws.pick(3)) {
    case 0:
      e.sheet = p + " of (" + x.text + ")";
      e.numbers.push_back(part);
      break;
    case 1:
      e.sheet = "(" + x.text + ") + " + p;
      e.numbers.push_back(plus(x.value, part));
      break;
    default:
      e.sheet = "(" + x.text + ") - " + p;
      e.numbers.push_back(minus(x.value, part));
      break;
  }
  return e;
}

Expectation complex_parts(Draws& draws) {
  const Cancelling c = draws.cancelling();
  const Term b = draws.atom();
  Expectation e;
  switch (draws.pick(3)) {
    case 0:
      e.sheet = "(" + c.scaled.text + " + i * " + b.text + ") - " + text_of(c.whole);
      e.numbers = {cancelled(c), b.value};
      // A real part that cancels to nothing (sqrt(16) * 10^19) is not written.
      if (mpfr_zero_p(e.numbers[0].get())) e.numbers.erase(e.numbers.begin());
      e.letters = "i";
      break;
    case 1:
      e.sheet = "re(" + c.scaled.text + " + i * " + b.text + ") - " + text_of(c.whole);
      e.numbers.push_back(cancelled(c));
      break;
    default:
      e.sheet = "im(" + b.text + " + i * " + c.scaled.text + ") - " + text_of(c.whole);
      e.numbers.push_back(cancelled(c));
      break;
  }
  return e;
}

Expectation complex_magnitudes(Draws& draws) {
  const Term x = draws.cancelling().scaled;
  Expectation e;
  e.sheet = "abs(i * " + x.text + ")";
  e.numbers.push_back(x.value);
  return e;
}

// A value of moderate size whose double loses digits, for a part that a sine or an exponential
// must not take past every bound: √k, ln k or a sine of a fraction of π.
Term modest(Draws& draws) {
  const long k = 2 + draws.pick(40);
  Term t;
  switch (draws.pick(3)) {
    case 0:
      t.text = "sqrt(" + std::to_string(k) + ")";
      mpfr_sqrt_ui(t.value.get(), static_cast<unsigned long>(k), MPFR_RNDN);
      break;
    case 1:
      t.text = "ln(" + std::to_string(k) + ")";
      mpfr_set_si(t.value.get(), k, MPFR_RNDN);
      mpfr_log(t.value.get(), t.value.get(), MPFR_RNDN);
      break;
    default:
      t.text = "sin(pi/" + std::to_string(k + 1) + ")";
      mpfr_const_pi(t.value.get(), MPFR_RNDN);
      mpfr_div_si(t.value.get(), t.value.get(), k + 1, MPFR_RNDN);
      mpfr_sin(t.value.get(), t.value.get(), MPFR_RNDN);
      break;
  }
  return t;
}

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Reference of(MpfrFunction f, const Reference& x) {
  Reference r;
  f(r.get(), x.get(), MPFR_RNDN);
  return r;
}

// |x + iy ± 1|.
Reference distance_to(const Reference& x, const Reference& y, long shift) {
  Reference r;
  mpfr_add_si(r.get(), x.get(), shift, MPFR_RNDN);
  mpfr_hypot(r.get(), r.get(), y.get(), MPFR_RNDN);
  return r;
}

// asin(x + iy) for y > 0: asin β + i·ln(α + √(α² - 1)) with α, β half the sum and the difference of
// the distances to ±1, the difference taken as 4x over their sum so that it does not cancel.
std::array<Reference, 2> complex_asin(const Reference& x, const Reference& y) {
  const Reference to_minus_one = distance_to(x, y, 1), to_one = distance_to(x, y, -1);
  const Reference sum = plus(to_minus_one, to_one);
  Reference beta;
  mpfr_mul_si(beta.get(), x.get(), 2, MPFR_RNDN);
  mpfr_div(beta.get(), beta.get(), sum.get(), MPFR_RNDN);
  const Reference alpha = over(sum, 2);
  Reference root = times(alpha, alpha);
  mpfr_sub_ui(root.get(), root.get(), 1, MPFR_RNDN);
  mpfr_sqrt(root.get(), root.get(), MPFR_RNDN);
  return {of(mpfr_asin, beta), of(mpfr_log, plus(alpha, root))};
}

// sin, cosh and asin of a complex number with a part that loses digits or whose place in the turn
// only a ball far past a double's bits tells, and the roots of negative values, past a double's
// range too: every part shows only digits of the value.
Expectation complex_functions(Draws& draws) {
  const Term x = draws.cancelling().scaled;
  const Term y = modest(draws);
  Expectation e;
  e.letters = "i";
  // The references place no x past some 2^400 in its turn: asin takes those.
  const int form = draws.pick(4);
  switch (form < 2 && mpfr_get_exp(x.value.get()) > 400 ? 2 : form) {
    case 0:
      e.sheet = "sin(complex(" + x.text + ", " + y.text + "))";
      e.numbers = {times(of(mpfr_sin, x.value), of(mpfr_cosh, y.value)),
                   times(of(mpfr_cos, x.value), of(mpfr_sinh, y.value))};
      break;
    case 1:
      e.sheet = "cosh(complex(" + y.text + ", " + x.text + "))";
      e.numbers = {times(of(mpfr_cosh, y.value), of(mpfr_cos, x.value)),
                   times(of(mpfr_sinh, y.value), of(mpfr_sin, x.value))};
      break;
    case 2: {
      const std::array<Reference, 2> angle = complex_asin(x.value, y.value);
      e.sheet = "asin(complex(" + x.text + ", " + y.text + "))";
      e.numbers = {angle[0], angle[1]};
      break;
    }
    default: {
      const Term base = draws.atom();
      const long q = 3 + 2 * draws.pick(3);
      e.sheet = "(-" + base.text + ")^(1/" + std::to_string(q) + ")";
      Reference size, turn;
      mpfr_rootn_ui(size.get(), base.value.get(), static_cast<unsigned long>(q), MPFR_RNDN);
      mpfr_const_pi(turn.get(), MPFR_RNDN);
      mpfr_div_si(turn.get(), turn.get(), q, MPFR_RNDN);
      e.numbers = {times(size, of(mpfr_cos, turn)), times(size, of(mpfr_sin, turn))};
      break;
    }
  }
  // A part that is zero (the sine of 10^30·π), which the references hold only to their bits beside
  // x, is not written; a tiny part of a tiny x is.
  Reference zero_below = of(mpfr_abs, x.value);
  mpfr_min(zero_below.get(), zero_below.get(), whole(1).get(), MPFR_RNDN);
  mpfr_mul_2si(zero_below.get(), zero_below.get(), -700, MPFR_RNDN);
  const auto is_zero = [&](const Reference& part) { return mpfr_cmpabs(part.get(), zero_below.get()) < 0; };
  if (is_zero(e.numbers[1])) e.letters.clear();
  std::erase_if(e.numbers, is_zero);
  return e;
}

Expectation vector_differences(Draws& draws) {
  const Cancelling c = draws.cancelling();
  const Term b = draws.atom();
  const long m = draws.pick(9);
  Expectation e;
  e.sheet = "[" + c.scaled.text + ", " + b.text + "] - [" + text_of(c.whole) + ", " + std::to_string(m) + "]";
  e.numbers = {cancelled(c), minus(b.value, whole(m))};
  return e;
}

Expectation dot_products(Draws& draws) {
  const Cancelling c = draws.cancelling();
  Expectation e;
  e.sheet = "dot([" + c.scaled.text + ", 1], [1, -" + text_of(c.whole) + "])";
  e.numbers.push_back(cancelled(c));
  return e;
}

Expectation determinants(Draws& draws) {
  const Cancelling c = draws.cancelling();
  Expectation e;
  e.sheet = "det([" + c.scaled.text + ", " + text_of(c.whole) + "; 1, 1])";
  e.numbers.push_back(cancelled(c));
  return e;
}

Expectation scaled_matrices(Draws& draws) {
  const Term s = draws.atom();
  const Term a = draws.atom();
  const long b = 1 + draws.pick(9);
  Expectation e;
  e.sheet = s.text + " * [" + a.text + ", " + std::to_string(b) + "]";
  e.numbers = {times(s.value, a.value), times(s.value, whole(b))};
  return e;
}

// Whole amounts past 2^53 given a unit: an entry, a sum or a difference of entries keeps every digit.
Expectation unit_range_entries(Draws& draws) {
  mpz_class first;
  mpz_ui_pow_ui(first.get_mpz_t(), 10, 16 + draws.pick(4));
  first += static_cast<unsigned long>(draws.pick(1000));
  const long count = 2 + draws.pick(4);
  const long index = 1 + draws.pick(count);
  const long scale = 1 + draws.pick(9);
  Expectation e;
  e.sheet = "u = (" + text_of(first) + " .. " + text_of(first + (count - 1)) + ") km\n";
  switch (draws.pick(3)) {
    case 0:
      e.sheet += "u[" + std::to_string(index) + "] * " + std::to_string(scale);
      e.numbers.push_back(whole((first + (index - 1)) * scale));
      break;
    case 1:
      e.sheet += "sum(u)";
      e.numbers.push_back(whole(first * count + count * (count - 1) / 2));
      break;
    default:
      e.sheet += "u[" + std::to_string(index) + "] - u[1]";
      e.numbers.push_back(whole(mpz_class(index - 1)));
      break;
  }
  e.letters = "km";
  return e;
}

Expectation range_entries(Draws& draws) {
  if (draws.pick(3) == 0) return unit_range_entries(draws);
  const Term a = draws.pick(2) == 0 ? draws.atom() : draws.cancelling().scaled;
  const long first = 1 + draws.pick(3);
  const long last = first + 1 + draws.pick(4);
  Expectation e;
  e.sheet = "(" + std::to_string(first) + " .. " + std::to_string(last) + ") * " + a.text;
  e.numbers = {times(a.value, whole(first)), times(a.value, whole(last)), whole(last - first + 1)};
  return e;
}

Expectation aggregates_of_arguments(Draws& draws) {
  const Cancelling c = draws.cancelling();
  const Term a = draws.atom();
  const bool listed = draws.pick(2) == 0;
  const auto call = [&](std::string_view name, const std::string& arguments) {
    return std::string(name) + (listed ? "([" + arguments + "])" : "(" + arguments + ")");
  };
  const std::string n = text_of(c.whole);
  Expectation e;
  switch (draws.pick(5)) {
    case 0:
      e.sheet = call("sum", c.scaled.text + ", -" + n);
      e.numbers.push_back(cancelled(c));
      break;
    case 1:
      e.sheet = call("avg", c.scaled.text + ", -" + n + ", " + a.text);
      e.numbers.push_back(over(plus(cancelled(c), a.value), 3));
      break;
    case 2: {
      const bool most = draws.pick(2) == 0;
      e.sheet = call(most ? "max" : "min", c.scaled.text + ", " + n);
      const bool above = mpfr_cmp_z(c.scaled.value.get(), c.whole.get_mpz_t()) > 0;
      e.numbers.push_back(above == most ? c.scaled.value : whole(c.whole));
      break;
    }
    case 3: {
      const mpz_class next = c.whole + (draws.pick(2) == 0 ? 1 : -1);
      e.sheet = call("median", c.scaled.text + ", " + n + ", " + text_of(next));
      e.numbers.push_back(middle_of({c.scaled.value, whole(c.whole), whole(next)}));
      break;
    }
    default: {
      const mpz_class next = c.whole + 1;
      e.sheet = call("median", c.scaled.text + ", " + n + ", " + text_of(next) + ", " + a.text);
      e.numbers.push_back(middle_of({c.scaled.value, whole(c.whole), whole(next), a.value}));
      break;
    }
  }
  return e;
}

Expectation aggregates_of_lines(Draws& draws) {
  const Cancelling c = draws.cancelling();
  const Term a = draws.atom();
  Expectation e;
  switch (draws.pick(3)) {
    case 0:
      e.sheet = c.scaled.text + "\n-" + text_of(c.whole) + "\nsum";
      e.numbers.push_back(cancelled(c));
      break;
    case 1:
      e.sheet = c.scaled.text + "\n-" + text_of(c.whole) + "\n" + a.text + "\ntotal";
      e.numbers.push_back(plus(cancelled(c), a.value));
      break;
    default:
      e.sheet = c.scaled.text + "\n-" + text_of(c.whole) + "\navg";
      e.numbers.push_back(over(cancelled(c), 2));
      break;
  }
  return e;
}

Expectation bound_names(Draws& draws) {
  const Cancelling c = draws.cancelling();
  const Term a = draws.atom();
  Expectation e;
  switch (draws.pick(3)) {
    case 0:
      e.sheet = "x = " + c.scaled.text + "\nx - " + text_of(c.whole);
      e.numbers.push_back(cancelled(c));
      break;
    case 1:
      e.sheet = "X = " + c.scaled.text + "\nX - " + text_of(c.whole);
      e.numbers.push_back(cancelled(c));
      break;
    default:
      e.sheet = "x = " + c.scaled.text + "\nX = " + a.text + "\nx - " + text_of(c.whole) + " + X";
      e.numbers.push_back(plus(cancelled(c), a.value));
      break;
  }
  return e;
}

// An angle unit as a line writes it and its size in radians: numerator / denominator, times π where
// `times_pi`.
struct AngleUnit {
  const char* suffix;
  long numerator;
  long denominator;
  bool times_pi;
};

// The angle unit of the settings (degrees) first, then the units a line writes out.
constexpr std::array<AngleUnit, 8> kAngleUnits = {{{"", 1, 180, true},
                                                   {" deg", 1, 180, true},
                                                   {" rad", 1, 1, false},
                                                   {" grad", 1, 200, true},
                                                   {" turn", 2, 1, true},
                                                   {" arcmin", 1, 10800, true},
                                                   {" arcsec", 1, 648000, true},
                                                   {" mrad", 1, 1000, false}}};

// A large float angle, exp(n/d) or a scaled atom, whose double has lost its place in the turn: in
// the angle unit of the settings (degrees), or as an amount in any angle unit. The references place
// no angle past some 2^600 in its turn.
Expectation trig_of_large_angles(Draws& draws) {
  Term angle;
  do {
    if (draws.pick(2) == 0) {
      const long n = 40 + draws.pick(360);
      const long d = 1 + draws.pick(3);
      angle.text = "exp(" + std::to_string(n) + "/" + std::to_string(d) + ")";
      mpfr_set_si(angle.value.get(), n, MPFR_RNDN);
      mpfr_div_si(angle.value.get(), angle.value.get(), d, MPFR_RNDN);
      mpfr_exp(angle.value.get(), angle.value.get(), MPFR_RNDN);
    } else {
      angle = draws.scaled(draws.atom());
    }
  } while (mpfr_get_exp(angle.value.get()) > 600);
  // A line with π in it is in radians whatever the setting: its unit is written out.
  const int count = static_cast<int>(kAngleUnits.size());
  const AngleUnit& unit = kAngleUnits[static_cast<size_t>(
      angle.text.find("pi") == std::string::npos ? draws.pick(count) : 1 + draws.pick(count - 1))];
  Reference radians = over(times(angle.value, Reference(mpz_class(unit.numerator))), unit.denominator);
  if (unit.times_pi) {
    Reference pi;
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    radians = times(radians, pi);
  }
  static constexpr std::array<std::pair<const char*, MpfrFunction>, 3> kFunctions = {
      {{"sin", mpfr_sin}, {"cos", mpfr_cos}, {"tan", mpfr_tan}}};
  const auto& [name, function] = kFunctions[static_cast<size_t>(draws.pick(3))];
  Expectation e;
  e.sheet = std::string(name) + "((" + angle.text + ")" + unit.suffix + ")";
  e.numbers.push_back(of(function, radians));
  return e;
}

// Exact big integers through every kind: every number shown is unmarked and exact.
Expectation exact_kinds(Draws& draws) {
  const mpz_class a = draws.big_integer(), b = draws.big_integer(), c = draws.big_integer();
  const mpz_class d = draws.big_integer();
  Expectation e;
  e.exact = true;
  switch (draws.pick(8)) {
    case 0:
      e.sheet = "[" + text_of(a) + ", " + text_of(b) + "] - [" + text_of(c) + ", " + text_of(d) + "]";
      e.numbers = {whole(a - c), whole(b - d)};
      break;
    case 1:
      e.sheet = "sum(" + text_of(a) + ", " + text_of(b) + ", " + text_of(c) + ")";
      e.numbers.push_back(whole(a + b + c));
      break;
    case 2:
      e.sheet = text_of(a) + "\n" + text_of(b) + "\nsum";
      e.numbers.push_back(whole(a + b));
      break;
    case 3:
      e.sheet = "(1 .. 3) * " + operand(a);
      e.numbers = {whole(a), whole(3 * a), whole(3)};
      break;
    case 4:
      e.sheet = "det([" + text_of(a) + ", " + text_of(b) + "; " + text_of(c) + ", " + text_of(d) + "])";
      e.numbers.push_back(whole(a * d - b * c));
      break;
    case 5:
      e.sheet = "x = " + text_of(a) + "\nX = " + text_of(b) + "\nx * X - X";
      e.numbers.push_back(whole(a * b - b));
      break;
    case 6:
      e.sheet = operand(a) + "%";
      e.numbers.push_back(whole(a));
      e.letters = "%";
      break;
    default:
      e.sheet = "max(" + text_of(a) + ", " + text_of(b) + ", " + text_of(c) + ")";
      e.numbers.push_back(whole(std::max({a, b, c})));
      break;
  }
  return e;
}

// Exact big amounts: their sums and conversions.
Expectation exact_amounts(Draws& draws) {
  const mpz_class a = abs(draws.big_integer()), b = abs(draws.big_integer());
  Expectation e;
  e.exact = true;
  if (draws.pick(2) == 0) {
    e.sheet = text_of(a) + " km - " + text_of(b) + " km";
    e.numbers.push_back(whole(a - b));
    e.letters = "km";
  } else {
    e.sheet = text_of(a) + " km to m";
    e.numbers.push_back(whole(a * 1000));
    e.letters = "m";
  }
  return e;
}

// The real eigenvalues of an integer matrix whose eigenvalues are all real, largest first: the roots
// of its characteristic polynomial, factor by squarefree factor, each as often as it repeats.
std::vector<Reference> integer_matrix_eigenvalues(const std::vector<long>& entries, slong n) {
  fmpz_mat_t m;
  fmpz_mat_init(m, n, n);
  for (slong i = 0; i < n * n; ++i)
    fmpz_set_si(fmpz_mat_entry(m, i / n, i % n), entries[static_cast<size_t>(i)]);
  fmpz_poly_t characteristic;
  fmpz_poly_init(characteristic);
  fmpz_mat_charpoly(characteristic, m);
  fmpz_poly_factor_t factors;
  fmpz_poly_factor_init(factors);
  fmpz_poly_factor_squarefree(factors, characteristic);
  std::vector<Reference> values;
  for (slong f = 0; f < factors->num; ++f) {
    const slong degree = fmpz_poly_degree(factors->p + f);
    acb_ptr roots = _acb_vec_init(degree);
    arb_fmpz_poly_complex_roots(roots, factors->p + f, 0, kReferenceBits + 64);
    for (slong r = 0; r < degree; ++r) {
      Reference root;
      arf_get_mpfr(root.get(), arb_midref(acb_realref(roots + r)), MPFR_RNDN);
      for (slong k = 0; k < factors->exp[f]; ++k) values.push_back(root);
    }
    _acb_vec_clear(roots, degree);
  }
  fmpz_poly_factor_clear(factors);
  fmpz_poly_clear(characteristic);
  fmpz_mat_clear(m);
  std::sort(values.begin(), values.end(),
            [](const Reference& a, const Reference& b) { return mpfr_greater_p(a.get(), b.get()) != 0; });
  return values;
}

std::string matrix_text(const std::vector<long>& entries, size_t n) {
  std::string text = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += i % n == 0 ? "; " : ", ";
    text += std::to_string(entries[i]);
  }
  return text + "]";
}

// A small integer matrix with real eigenvalues: symmetric, or a 2 x 2 one with a discriminant of
// no sign below zero; a third of them d·I + c·vvᵀ, whose eigenvalue d repeats.
std::vector<long> real_spectrum_matrix(Draws& draws, size_t n) {
  std::vector<long> a(n * n);
  if (draws.pick(3) == 0) {
    const long d = draws.pick(19) - 9, c = draws.pick(7) - 3;
    std::vector<long> v(n);
    for (long& x : v) x = draws.pick(4) - 1;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) a[i * n + j] = c * v[i] * v[j] + (i == j ? d : 0);
    }
    return a;
  }
  for (long& x : a) x = draws.pick(19) - 9;
  const long discriminant = (a[0] - a[3]) * (a[0] - a[3]) + 4 * a[1] * a[2];
  if (n == 2 && discriminant >= 0) return a;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < i; ++j) a[i * n + j] = a[j * n + i];
  }
  return a;
}

// Eigenvalues of 2 x 2 to 4 x 4 matrices: of integers, over a whole number, or times a float of
// moderate size; the float's matrix keeps its entries as balls.
Expectation eigenvalues_of_small_matrices(Draws& draws) {
  const size_t n = 2 + static_cast<size_t>(draws.pick(3));
  const std::vector<long> a = real_spectrum_matrix(draws, n);
  std::vector<Reference> values = integer_matrix_eigenvalues(a, static_cast<slong>(n));
  Expectation e;
  switch (draws.pick(3)) {
    case 0: e.sheet = "eig(" + matrix_text(a, n) + ")"; break;
    case 1: {
      const long d = 2 + draws.pick(98);
      e.sheet = "eig(" + matrix_text(a, n) + " / " + std::to_string(d) + ")";
      for (Reference& x : values) x = over(x, d);
      break;
    }
    default: {
      Term t;
      do t = draws.atom();
      while (std::abs(mpfr_get_exp(t.value.get())) > 60);
      e.sheet = "eig((" + t.text + ") * " + matrix_text(a, n) + ")";
      for (Reference& x : values) x = times(x, t.value);
      break;
    }
  }
  e.numbers = std::move(values);
  return e;
}

struct Family {
  std::string_view name;
  Expectation (*draw)(Draws&);
};

constexpr Family kFamilies[] = {
    {"remainders", remainders},
    {"comparisons", comparisons},
    {"amount differences", amount_differences},
    {"amount conversions", amount_conversions},
    {"percentages", percentages},
    {"percentages of values", percentages_of_values},
    {"complex parts", complex_parts},
    {"complex magnitudes", complex_magnitudes},
    {"complex functions", complex_functions},
    {"vector differences", vector_differences},
    {"dot products", dot_products},
    {"determinants", determinants},
    {"scaled matrices", scaled_matrices},
    {"range entries", range_entries},
    {"aggregates of arguments", aggregates_of_arguments},
    {"aggregates of lines", aggregates_of_lines},
    {"bound names", bound_names},
    {"trig of large angles", trig_of_large_angles},
    {"exact kinds", exact_kinds},
    {"exact amounts", exact_amounts},
    {"eigenvalues of small matrices", eigenvalues_of_small_matrices},
};

}  // namespace sure_kinds

TEST(SureDigitsOfEveryKind, EveryShownDigitIsTheValuesAndExactInputsStayExact) {
  using namespace test_support::sure_digits;
  const uint64_t lines = sure_digits_knob("KIV_SURE_DIGITS_LINES", 2000);
  const uint64_t seed = sure_digits_knob("KIV_SURE_DIGITS_SEED", 20261217);
  constexpr uint64_t kFamilyCount = std::size(sure_kinds::kFamilies);
  for (uint64_t family = 0; family < kFamilyCount; ++family) {
    const sure_kinds::Family& kind = sure_kinds::kFamilies[family];
    SCOPED_TRACE(std::string(kind.name));
    Draws draws(seed + family);
    for (uint64_t round = 0; round < lines / kFamilyCount; ++round) {
      expect_sure_in_every_display(kind.draw(draws));
    }
  }
}

}  // namespace
}  // namespace kiv
