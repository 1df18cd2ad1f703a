#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_print.h"

namespace kiv {
namespace {

std::string number_text(double x, const EngineConfig& settings) {
  if (auto whole = whole_float_text(x)) return *whole;
  return format_number(x, settings);
}

std::string complex_text(Complex value, const EngineConfig& settings) {
  const double magnitude = std::fabs(value.im);
  const std::string imaginary =
      std::fabs(magnitude - 1) < 1e-12 ? std::string("i") : number_text(magnitude, settings) + "i";
  if (value.re == 0 || is_complex_noise(value.re, value)) return value.im < 0 ? "-" + imaginary : imaginary;
  return number_text(value.re, settings) + (value.im > 0 ? " + " : " - ") + imaginary;
}

// Marked as a whole when a part shown is cut: (1 + 2i)/3 is ≈ 0.3333 + 0.6667i.
std::string marked_complex_text(Complex value, const EngineConfig& settings) {
  std::string text = complex_text(value, settings);
  return shows_complex(value, settings) ? text : with_mark(std::move(text));
}

// The rational parts of a sum of rational multiples of 1 and i, also as a rational times such a
// sum: (1 + 2i)/10^400 is kept as 1/10^400 · (1 + 2i), its parts far under a double's range.
std::optional<std::pair<mpq_class, mpq_class>> exact_complex_parts(const SymExpr& expr) {
  const bool scaled = expr.kind() == SymKind::Mul &&
                      (expr.left().kind() == SymKind::Rational || expr.right().kind() == SymKind::Rational);
  if (!scaled) return split_complex_rational(expr);
  const bool factor_left = expr.left().kind() == SymKind::Rational;
  const mpq_class& factor = (factor_left ? expr.left() : expr.right()).rational_value();
  std::optional<std::pair<mpq_class, mpq_class>> parts =
      split_complex_rational(factor_left ? expr.right() : expr.left());
  if (!parts || !exact_product_fits(parts->first, factor) || !exact_product_fits(parts->second, factor)) {
    return std::nullopt;
  }
  parts->first *= factor;
  parts->second *= factor;
  return parts;
}

// A sum of rational multiples of 1 and i, each part's digits from its exact value (2^60 + 1 + 2i
// keeps its last digit), marked as a whole when a part is cut.
std::optional<std::string> exact_complex_text(const SymExpr& expr, const EngineConfig& settings) {
  const std::optional<std::pair<mpq_class, mpq_class>> parts = exact_complex_parts(expr);
  if (!parts || sgn(parts->second) == 0) return std::nullopt;
  bool marked = false;
  const auto part_text = [&](const mpq_class& part) {
    std::string text = format_exact_decimal(part, settings);
    marked = take_mark(text) || marked;
    return text;
  };
  const mpq_class& re = parts->first;
  const mpq_class im = abs(parts->second);
  const std::string imaginary = im == 1 ? std::string("i") : part_text(im) + "i";
  std::string text;
  if (sgn(re) == 0) {
    text = (sgn(parts->second) < 0 ? "-" : "") + imaginary;
  } else {
    text = part_text(re) + (sgn(parts->second) > 0 ? " + " : " - ") + imaginary;
  }
  return marked ? with_mark(std::move(text)) : text;
}

// Whether the expression holds the square root of a rational that is no square: a whole reading of
// it is cut ("√10000000000000001" is ≈ 100,000,000, while "√4" is 2). Walked without recursion, as
// trees may be deep.
bool holds_irrational_root(const SymExpr& expr) {
  std::vector<const SymExpr*> pending{&expr};
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    if (node->kind() == SymKind::Sqrt && node->arg().kind() == SymKind::Rational) {
      const mpq_class& q = node->arg().rational_value();
      if (sgn(q) > 0 && !exact_rational_sqrt(q)) return true;
    }
    if (node->is_binary()) {
      pending.push_back(&node->left());
      pending.push_back(&node->right());
    } else if (node->is_unary()) {
      pending.push_back(&node->arg());
    }
  }
  return false;
}

}  // namespace

std::string sym_value_text(const SymExpr& expr, const EngineConfig& settings) {
  if (expr.kind() == SymKind::Rational) {
    return format_rational_decimal(expr.rational_value(), settings.thousands_separator,
                                   settings.decimal_separator, settings.decimal_places,
                                   rounding_rule_of(settings));
  }
  if (expr.kind() == SymKind::Float) return number_text(expr.float_value(), settings);
  // Each part of an exact complex number from its exact value, however small: (1 + 2i)/10^13.
  if (std::optional<std::string> exact = exact_complex_text(expr, settings)) return std::move(*exact);
  // A real value with every digit the ball of the tree guarantees, past a double's range too.
  if (std::optional<std::string> text = sym_ball_text(expr, settings)) return std::move(*text);
  // A complex value with every digit of each part the ball guarantees (e^(iπ) is -1).
  if (std::optional<std::string> text = sym_complex_ball_text(expr, settings)) return std::move(*text);
  const auto value = sym_eval_complex(expr, "", Complex{0, 0});
  // A real value past a double's range (π·10^-400, 10^400·π) is shown with its own digits.
  if (!value.ok() || (value->im == 0 && leaves_double_range(value->re, true))) {
    if (const auto wide = sym_eval_wide(expr); wide && wide->is_wide()) {
      return with_mark(format_wide_scientific(*wide, settings));
    }
  }
  if (!value.ok()) return sym_display(expr, 0, settings);
  if (value->im != 0 && !is_complex_noise(value->im, *value)) return marked_complex_text(*value, settings);
  std::string text = format_number(value->re, settings);
  if (whole_float_text(value->re) && !holds_irrational_root(expr)) return text;
  return with_mark(std::move(text));
}

}  // namespace kiv
