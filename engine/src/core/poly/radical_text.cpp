/*
 * Writes the factor x − root for a root whose real and imaginary parts are exact numbers (a + b·√c
 * + e·√f)/d, in radicals or in decimals. format_radical_roots classifies both parts by which of a,
 * b and e vanish and picks the writer for a real, a purely imaginary or a mixed root. A writer
 * returns nothing for a combination it has no text for, and the decimal text then takes its place.
 * The digits of irrational values come from integer square roots that enclose the value more and
 * more tightly, not from doubles.
 */
#include "kiv/engine/core/poly/radical_text.h"

#include <optional>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Other has both a and e non-zero, such as 1 + √2 + √3; no writer below has an exact text for it.
enum class Shape { Zero, Rational, OneRadical, RationalPlusRadical, TwoRadicals, Other };

Shape shape_of(const AlgebraicNumber& n) {
  const bool a = sgn(n.a) != 0, b = sgn(n.b) != 0, e = sgn(n.e) != 0;
  if (!a && !b && !e) return Shape::Zero;
  if (!b && !e) return Shape::Rational;
  if (!a && !e) return Shape::OneRadical;
  // The order of the tests matters: b = e = 0 has already returned, so a zero e here means that b
  // is non-zero.
  if (a && !e) return Shape::RationalPlusRadical;
  if (!a) return Shape::TwoRadicals;
  return Shape::Other;
}

std::string str(const mpz_class& z) {
  return z.get_str();
}
bool is_one(const mpz_class& z) {
  return z == 1;
}
bool magnitude_one(const mpz_class& z) {
  return abs(z) == 1;
}
// "" for a coefficient of magnitude 1, else "|k|*".
std::string coefficient_prefix(const mpz_class& k) {
  return magnitude_one(k) ? "" : magnitude_text(k) + "*";
}
std::string over(const mpz_class& d) {
  return is_one(d) ? "" : "/" + str(d);
}

// b·√c between two rationals 2^-bits apart: [low, high].
void enclose_radical(const mpz_class& b, const mpz_class& c, mp_bitcnt_t bits, mpq_class& low,
                     mpq_class& high) {
  if (sgn(b) == 0) {
    low = high = 0;
    return;
  }
  // The shift by 2·bits becomes a factor 2^bits outside the root, so root/2^bits ≤ √c < (root +
  // 1)/2^bits. With c = 2 and bits = 2, the root of 32 is cut to 5 and √2 lies between 5/4 and
  // 6/4.
  mpz_class scaled = c << (2 * bits);
  mpz_class root;
  mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
  mpz_class denominator = mpz_class(1) << bits;
  const mpq_class below(b * root, denominator), above(b * (root + 1), denominator);
  // A negative b turns the order round: for b = −1 in that example the ends are −6/4 and −5/4.
  low = sgn(b) > 0 ? below : above;
  high = sgn(b) > 0 ? above : below;
  // GMP's rational arithmetic expects operands in lowest terms, and building one from two integers
  // does not reduce it.
  low.canonicalize();
  high.canonicalize();
}

// The precisions at which an irrational value is enclosed until its shown digits settle.
constexpr mp_bitcnt_t kFirstRadicalBits = 128;
constexpr mp_bitcnt_t kMostRadicalBits = 16384;

// The sign of a non-zero number and the text of its magnitude, marked where cut.
struct SignedDecimal {
  bool negative = false;
  std::string magnitude;
  bool cut = false;
};

SignedDecimal signed_decimal(const AlgebraicNumber& n, const EngineConfig& settings) {
  std::string text = format_algebraic_decimal(n, settings);
  SignedDecimal shown;
  // The mark stands in front of the number, so it has to come off before the minus sign can be
  // seen at the start.
  shown.cut = take_mark(text);
  shown.negative = text.starts_with('-');
  shown.magnitude = shown.negative ? text.substr(1) : text;
  return shown;
}

// x − (re + im·i) in decimals, each part rounded from its exact value; "≈ " before the whole
// when a part is cut.
std::string decimal_text(const std::string& x, const AlgebraicNumber& re, const AlgebraicNumber& im,
                         const EngineConfig& settings) {
  if (algebraic_is_zero(re) && algebraic_is_zero(im)) return x;
  std::string text = "(" + x;
  bool cut = false;
  if (!algebraic_is_zero(re)) {
    const SignedDecimal part = signed_decimal(re, settings);
    cut = cut || part.cut;
    // The root is subtracted, so a negative part is added: −√2 at four places gives "x + 1.4142".
    text += (part.negative ? " + " : " - ") + part.magnitude;
  }
  if (!algebraic_is_zero(im)) {
    const SignedDecimal part = signed_decimal(im, settings);
    cut = cut || part.cut;
    text += (part.negative ? " + " : " - ") + (part.magnitude == "1" ? std::string() : part.magnitude) + "i";
  }
  text += ")";
  return cut ? with_mark(std::move(text)) : text;
}

// x − re for a real root.
std::optional<std::string> real_root_text(const std::string& x, const AlgebraicNumber& n) {
  const std::string d = over(n.d);
  switch (shape_of(n)) {
    case Shape::Rational: return "(" + x + (sgn(n.a) > 0 ? " - " : " + ") + magnitude_text(n.a) + d + ")";
    case Shape::OneRadical: {
      std::string k = magnitude_one(n.b) ? "" : magnitude_text(n.b) + "*";
      return "(" + x + (sgn(n.b) > 0 ? " - " : " + ") + k + "sqrt(" + str(n.c) + ")" + d + ")";
    }
    case Shape::RationalPlusRadical: {
      std::string k = magnitude_one(n.b) ? "" : magnitude_text(n.b) + "*";
      // The root stays whole in its own parentheses, and a keeps its sign there: (−1 + √5)/2 gives
      // "(x - (-1 + sqrt(5))/2)".
      std::string inner = str(n.a) + (sgn(n.b) > 0 ? " + " : " - ") + k + "sqrt(" + str(n.c) + ")";
      return "(" + x + " - (" + inner + ")" + d + ")";
    }
    case Shape::TwoRadicals: {
      // With two radicals no single coefficient gives the sign, so the double value decides it and
      // the terms are written from the absolute value.
      const char* sign = algebraic_to_f64(n) < 0 ? " + " : " - ";
      return "(" + x + sign + format_radical_terms(algebraic_abs(n)) + d + ")";
    }
    default: return std::nullopt;
  }
}

// x − im·i for a pure imaginary root.
std::optional<std::string> imaginary_root_text(const std::string& x, const AlgebraicNumber& n) {
  const std::string d = over(n.d);
  switch (shape_of(n)) {
    case Shape::Rational: {
      std::string m = magnitude_one(n.a) ? "i" : magnitude_text(n.a) + "i";
      return "(" + x + (sgn(n.a) > 0 ? " - " : " + ") + m + d + ")";
    }
    case Shape::OneRadical:
      return "(" + x + (sgn(n.b) > 0 ? " - " : " + ") + coefficient_prefix(n.b) + "sqrt(" + str(n.c) + ")*i" +
             d + ")";
    default: return std::nullopt;
  }
}

// The term "k·sqrt(c)" of a one-radical number, without its sign.
std::string radical_term(const mpz_class& b, const mpz_class& c) {
  return coefficient_prefix(b) + "sqrt(" + str(c) + ")";
}

// x − (re + im·i), both parts present over one denominator.
std::optional<std::string> complex_root_text(const std::string& x, const AlgebraicNumber& re,
                                             const AlgebraicNumber& im) {
  // One denominator is written for both parts, so the caller must have checked that re.d equals
  // im.d.
  const std::string d = over(re.d);
  const Shape rs = shape_of(re), is = shape_of(im);
  // The real part decides the sign after x; the imaginary term then carries the sign that keeps
  // the text equal to x − (re + im·i).
  auto wrap = [&](bool re_negative, const std::string& real_text, bool im_positive,
                  const std::string& im_text) {
    // Taking a minus out of the real part flips the imaginary sign as well: for (−1 + √3·i)/2 the
    // text is "(x + (1 - sqrt(3)*i)/2)".
    const char* s = re_negative ? (im_positive ? " - " : " + ") : (im_positive ? " + " : " - ");
    return "(" + x + (re_negative ? " + (" : " - (") + real_text + s + im_text + ")" + d + ")";
  };
  if (rs == Shape::Rational && is == Shape::OneRadical) {
    return wrap(sgn(re.a) < 0, magnitude_text(re.a), sgn(im.b) > 0, radical_term(im.b, im.c) + "*i");
  }
  if (rs == Shape::OneRadical && is == Shape::Rational) {
    std::string m = magnitude_one(im.a) ? "i" : magnitude_text(im.a) + "*i";
    return wrap(sgn(re.b) < 0, radical_term(re.b, re.c), sgn(im.a) > 0, m);
  }
  if (rs == Shape::OneRadical && is == Shape::OneRadical) {
    return wrap(sgn(re.b) < 0, radical_term(re.b, re.c), sgn(im.b) > 0, radical_term(im.b, im.c) + "*i");
  }
  if (rs == Shape::TwoRadicals && is == Shape::TwoRadicals) {
    return wrap(!(algebraic_to_f64(re) > 0), format_radical_terms(algebraic_abs(re)),
                algebraic_to_f64(im) > 0, format_radical_terms(algebraic_abs(im)) + "*i");
  }
  return std::nullopt;
}

}  // namespace

std::string format_algebraic_decimal(const AlgebraicNumber& n, const EngineConfig& settings) {
  if (sgn(n.b) == 0 && sgn(n.e) == 0) {
    mpq_class value(n.a, n.d);
    value.canonicalize();
    EngineConfig decimals = settings;
    // Changed on a copy, so that a rational value is shown in decimals even when the caller's
    // settings ask for exact mode.
    decimals.exact_mode = false;
    return format_exact_number(value, decimals);
  }
  // An irrational value: every number in a narrow enough enclosure shows the same digits, which
  // are cut.
  std::string low_text;
  // The precision doubles from 128 to 16384 bits, at most eight rounds, and stops once both ends
  // round to the same text, which the value between them then shares. If they never agree, the
  // lower end of the last round is shown.
  for (mp_bitcnt_t bits = kFirstRadicalBits; bits <= kMostRadicalBits; bits *= 2) {
    mpq_class first_low, first_high, second_low, second_high;
    enclose_radical(n.b, n.c, bits, first_low, first_high);
    enclose_radical(n.e, n.f, bits, second_low, second_high);
    const mpq_class low = (n.a + first_low + second_low) / n.d;
    const mpq_class high = (n.a + first_high + second_high) / n.d;
    low_text = format_rational_rounded(low, settings);
    if (low_text == format_rational_rounded(high, settings)) break;
  }
  return with_mark(std::move(low_text));
}

// Only b, c, e and f are read; a and d are left to the caller. The first term keeps its sign,
// while the sign of e becomes the operator between the terms, so b = 1, c = 6, e = −1, f = 2 gives
// "(sqrt(6) - sqrt(2))".
std::string format_radical_terms(const AlgebraicNumber& n) {
  std::string first = n.b == 1    ? "sqrt(" + str(n.c) + ")"
                      : n.b == -1 ? "-sqrt(" + str(n.c) + ")"
                                  : str(n.b) + "*sqrt(" + str(n.c) + ")";
  if (sgn(n.e) > 0) {
    std::string second = magnitude_one(n.e) ? "sqrt(" + str(n.f) + ")" : str(n.e) + "*sqrt(" + str(n.f) + ")";
    return "(" + first + " + " + second + ")";
  }
  std::string second = n.e == -1 ? "sqrt(" + str(n.f) + ")" : magnitude_text(n.e) + "*sqrt(" + str(n.f) + ")";
  return "(" + first + " - " + second + ")";
}

std::string format_radical_roots(const std::string& variable, const AlgebraicNumber& re,
                                 const AlgebraicNumber& im, const EngineConfig& settings) {
  if (!settings.exact_mode) return decimal_text(variable, re, im, settings);
  const Shape rs = shape_of(re), is = shape_of(im);
  // A root of zero leaves the bare variable, without parentheses.
  if (rs == Shape::Zero && is == Shape::Zero) return variable;
  std::optional<std::string> text;
  if (is == Shape::Zero) {
    text = real_root_text(variable, re);
  } else if (rs == Shape::Zero) {
    text = imaginary_root_text(variable, im);
  } else if (rs == Shape::Rational && is == Shape::Rational && is_one(re.d) && is_one(im.d)) {
    // Whole parts need no inner parentheses: 2 − 3i gives "(x - 2 + 3i)".
    std::string m = magnitude_one(im.a) ? "i" : magnitude_text(im.a) + "i";
    text = "(" + variable + (sgn(re.a) > 0 ? " - " : " + ") + magnitude_text(re.a) +
           (sgn(im.a) > 0 ? " - " : " + ") + m + ")";
  } else if (re.d == im.d) {
    text = complex_root_text(variable, re, im);
  }
  // Decimals also serve parts with different denominators, and two rational parts over a shared
  // denominator other than 1, such as (1 + 3i)/2, for which complex_root_text has no case.
  return text ? *text : decimal_text(variable, re, im, settings);
}

}  // namespace kiv
