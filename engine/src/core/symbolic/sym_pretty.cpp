#include <optional>
#include <string_view>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

std::string bracketed(std::string text, bool bracket) {
  return bracket ? "(" + text + ")" : text;
}

std::string float_text(double x) {
  if (auto whole = whole_float_text(x)) return *whole;
  return plain_float_text(x);
}

std::string var_text(const SymExpr& v) {
  return v.var_name() == "pi" ? "\u03c0" : v.var_name();
}

// "{}" when c = 1, "-{}" when c = −1, "c{}" when whole, "{}/d" and "-{}/d" for ±1/d; any other
// c gives nothing here.
std::optional<std::string> scaled_text(const mpq_class& c, const std::string& text) {
  if (c == 1) return text;
  if (c == -1) return "-" + text;
  if (bigrat_is_integer(c)) return c.get_num().get_str() + text;
  const std::string den = c.get_den().get_str();
  if (c.get_num() == 1) return text + "/" + den;
  if (c.get_num() == -1) return "-" + text + "/" + den;
  return std::nullopt;
}

std::string imaginary_text(const mpq_class& magnitude) {
  if (magnitude == 1) return "i";
  if (bigrat_is_integer(magnitude)) return magnitude.get_num().get_str() + "i";
  return "(" + magnitude.get_num().get_str() + "i/" + magnitude.get_den().get_str() + ")";
}

std::string pretty(const SymExpr& e, unsigned level);

// "115 - 23i", "2 + i", "-3i" for whole or fractional parts.
std::string complex_sum_text(const mpq_class& re, const mpq_class& im) {
  const std::string imaginary = imaginary_text(abs(im));
  if (sgn(re) == 0) return (sgn(im) < 0 ? "-" : "") + imaginary;
  return rational_text(re) + (sgn(im) > 0 ? " + " : " - ") + imaginary;
}

// A complex number of rational parts over their least common denominator: "(115 - 23i)/26",
// "3i/20", "2 + i".
std::string complex_rational_text(const mpq_class& re, const mpq_class& im, unsigned level) {
  mpz_class common;
  mpz_lcm(common.get_mpz_t(), re.get_den_mpz_t(), im.get_den_mpz_t());
  const mpq_class top_re = re * common, top_im = im * common;
  if (common == 1) return bracketed(complex_sum_text(top_re, top_im), level >= 2);
  const std::string denominator = common.get_str();
  if (sgn(top_re) == 0) {
    return bracketed((sgn(top_im) < 0 ? "-" : "") + imaginary_text(abs(top_im)) + "/" + denominator,
                     level >= 3);
  }
  return bracketed("(" + complex_sum_text(top_re, top_im) + ")/" + denominator, level >= 3);
}

std::string sum_text(const SymExpr& e, unsigned level) {
  throw_if_cancelled();  // the text of a sum of very many terms takes long to write
  std::string text = pretty(e.left(), 1);
  const SymExpr& right = e.right();
  if (right.kind() == SymKind::Rational && sgn(right.rational_value()) < 0) {
    text += " - " + rational_text(-right.rational_value());
  } else if (right.kind() == SymKind::Mul && right.left().kind() == SymKind::Rational &&
             sgn(right.left().rational_value()) < 0) {
    const SymExpr positive =
        SymExpr::binary(SymKind::Mul, SymExpr::rational(-right.left().rational_value()), right.right());
    text += " - " + pretty(positive, 1);
  } else if (right.kind() == SymKind::Neg) {
    text += " - " + pretty(right.arg(), 2);
  } else {
    text += " + " + pretty(right, 1);
  }
  return bracketed(std::move(text), level >= 2);
}

// A rational times a variable or a root, written compactly: "2x", "3x/4", "-√3", "(3*√2)/4".
std::optional<std::string> compact_product_text(const SymExpr& e) {
  if (e.kind() != SymKind::Mul || e.left().kind() != SymKind::Rational) return std::nullopt;
  const mpq_class& q = e.left().rational_value();
  const SymExpr& r = e.right();
  if (r.kind() == SymKind::Var) {
    const std::string t = var_text(r);
    if (auto text = scaled_text(q, t)) return text;
    return q.get_num().get_str() + t + "/" + q.get_den().get_str();
  }
  if (r.kind() == SymKind::Sqrt) {
    const std::string s = pretty(r, 0);
    if (auto text = scaled_text(q, s)) return text;
    return "(" + q.get_num().get_str() + "*" + s + ")/" + q.get_den().get_str();
  }
  return std::nullopt;
}

// The parts of a + bi written as a sum of a rational and one imaginary term ("4 + 2i", "1 - i"),
// read without walking anything larger, so that long chains print in linear time.
std::optional<std::pair<mpq_class, mpq_class>> one_complex_number(const SymExpr& sum) {
  if (sum.left().kind() != SymKind::Rational) return std::nullopt;
  const SymExpr& term = sum.right();
  const bool unit = term.kind() == SymKind::Var;
  const bool scaled = term.kind() == SymKind::Mul && term.left().kind() == SymKind::Rational &&
                      term.right().kind() == SymKind::Var;
  if (!unit && !scaled) return std::nullopt;
  return split_complex_rational(sum);
}

std::string product_text(const SymExpr& e, unsigned level) {
  const SymExpr& c = e.left();
  const SymExpr& r = e.right();
  // Compact forms are bracketed like any product where binding needs it: "(2x)^2", "1/(2x)".
  if (auto compact = compact_product_text(e)) return bracketed(std::move(*compact), level >= 3);
  if (c.kind() == SymKind::Rational && !bigrat_is_integer(c.rational_value()) &&
      (r.kind() == SymKind::Add || r.kind() == SymKind::Sub)) {
    const mpq_class& q = c.rational_value();
    if (const auto parts = one_complex_number(r); parts && sgn(parts->second) != 0)
      return complex_rational_text(parts->first * q, parts->second * q, level);
    const std::string den = q.get_den().get_str();
    if (q.get_num() == 1) return bracketed("(" + pretty(r, 0) + ")/" + den, level >= 3);
    if (q.get_num() == -1) return bracketed("-(" + pretty(r, 0) + ")/" + den, level >= 3);
  }
  if (c.kind() == SymKind::Sqrt && r.kind() == SymKind::Var) {
    return bracketed(pretty(c, 2) + "*" + pretty(r, 2), level >= 3);
  }
  return bracketed(pretty(c, 2) + " * " + pretty(r, 2), level >= 3);
}

bool contains_root(const SymExpr& e) {
  const SymExpr* node = &e;
  while (node->is_binary() || node->is_unary()) {
    if (node->kind() == SymKind::Sqrt) return true;
    if (node->is_binary()) {
      if (contains_root(node->left())) return true;
      node = &node->right();
    } else {
      node = &node->arg();
    }
  }
  return false;
}

// Cheap tests that rule out an imaginary part before the numerator is read term by term, so that
// long chains of quotients print in linear time. Only "i", "j" and roots of negative numbers bring
// in the imaginary unit, and a quotient is one term whose rest stays a quotient unless its
// denominator is a plain number.
bool may_have_imaginary_part(const SymExpr& n) {
  if (!contains_imaginary_unit(n) && !contains_root(n)) return false;
  if (n.kind() == SymKind::Div && !sym_is_one(split_coefficient(n.right()).expr)) return false;
  return true;
}

std::string quotient_text(const SymExpr& e, unsigned level) {
  const SymExpr& n = e.left();
  const SymExpr& d = e.right();
  if (const auto parts = may_have_imaginary_part(n) ? split_complex_rational(n) : std::nullopt;
      parts && sgn(parts->second) != 0) {
    const auto& [re, im] = *parts;
    // Over a plain number the quotient is reduced to one denominator: (115 - 23i)/26.
    if (d.kind() == SymKind::Rational && sgn(d.rational_value()) != 0)
      return complex_rational_text(re / d.rational_value(), im / d.rational_value(), level);
    const std::string denominator = pretty(d, 3);
    const std::string imaginary = imaginary_text(abs(im));
    std::string text;
    if (sgn(re) == 0) {
      text = (sgn(im) < 0 ? "-" : "") + imaginary + "/" + denominator;
    } else {
      text = "(" + complex_sum_text(re, im) + ")/" + denominator;
    }
    return bracketed(std::move(text), level >= 3);
  }
  const bool sum_on_top = n.kind() == SymKind::Add || n.kind() == SymKind::Sub;
  const std::string numerator = sum_on_top ? "(" + pretty(n, 0) + ")" : pretty(n, 2);
  // A power in the denominator is bracketed too, so the quotient reads unambiguously: "1/(2^x)".
  const std::string denominator = d.kind() == SymKind::Pow ? "(" + pretty(d, 0) + ")" : pretty(d, 3);
  return bracketed(numerator + "/" + denominator, level >= 3);
}

std::string root_text(const SymExpr& e) {
  const SymExpr& a = e.arg();
  if (a.kind() == SymKind::Float) {
    if (auto whole = whole_float_text(a.float_value())) return "\u221a" + *whole;
    return "\u221a(" + float_text(a.float_value()) + ")";
  }
  if (a.kind() == SymKind::Rational && bigrat_is_integer(a.rational_value())) {
    return "\u221a" + a.rational_value().get_num().get_str();
  }
  return "\u221a(" + pretty(a, 0) + ")";
}

// A negative base is bracketed: (-π)^(1/2) is not the negative of π^(1/2).
std::string power_base_text(const SymExpr& base) {
  std::string text = pretty(base, 4);
  const bool negative = text.starts_with("-");
  return bracketed(std::move(text), negative);
}

std::string pretty(const SymExpr& e, unsigned level) {
  switch (e.kind()) {
    case SymKind::Float: return float_text(e.float_value());
    case SymKind::Rational: {
      const mpq_class& q = e.rational_value();
      return bracketed(rational_text(q), level >= 3 && !bigrat_is_integer(q));
    }
    case SymKind::Var: return var_text(e);
    case SymKind::Add: return sum_text(e, level);
    case SymKind::Sub: return bracketed(pretty(e.left(), 1) + " - " + pretty(e.right(), 2), level >= 2);
    case SymKind::Mul: return product_text(e, level);
    case SymKind::Div: return quotient_text(e, level);
    case SymKind::Pow: return bracketed(power_base_text(e.left()) + "^" + pretty(e.right(), 3), level >= 4);
    case SymKind::Neg: {
      // "-1/2" and "-2x" read back as the negated value, except where they would bind as a whole.
      const SymExpr& operand = e.arg();
      if (level < 3 && operand.kind() == SymKind::Rational)
        return "-" + rational_text(operand.rational_value());
      if (level < 3) {
        if (auto compact = compact_product_text(operand)) return "-" + *compact;
      }
      return "-" + pretty(operand, 4);
    }
    case SymKind::Sqrt: return root_text(e);
    default: {
      static constexpr std::string_view kNames[] = {"sin(", "cos(", "tan(", "exp(", "ln("};
      return std::string(kNames[static_cast<int>(e.kind()) - static_cast<int>(SymKind::Sin)]) +
             pretty(e.arg(), 0) + ")";
    }
  }
}

}  // namespace

std::string sym_pretty(const SymExpr& expr, unsigned level) {
  return pretty(expr, level);
}

}  // namespace kiv
