#include <cmath>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/model/big_convert.h"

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
  if (std::fabs(value.re) < 1e-12) return value.im < 0 ? "-" + imaginary : imaginary;
  return number_text(value.re, settings) + (value.im > 0 ? " + " : " - ") + imaginary;
}

// Marked as a whole when a part shown is cut: (1 + 2i)/3 is ≈ 0.3333 + 0.6667i.
std::string marked_complex_text(Complex value, const EngineConfig& settings) {
  std::string text = complex_text(value, settings);
  return shows_complex(value, settings) ? text : with_mark(std::move(text));
}

// A whole reading of a square root is exact only where the root is ("√4" is 2, while
// "√10000000000000001" is ≈ 100,000,000).
bool whole_root_reading_is_cut(const SymExpr& expr, double reading) {
  if (expr.kind() != SymKind::Sqrt || expr.arg().kind() != SymKind::Rational) return false;
  const mpq_class whole(bigint_from_double(reading));
  return whole * whole != expr.arg().rational_value();
}

}  // namespace

std::string sym_value_text(const SymExpr& expr, const EngineConfig& settings) {
  if (expr.kind() == SymKind::Rational) {
    return format_rational_decimal(expr.rational_value(), settings.thousands_separator,
                                   settings.decimal_separator, settings.decimal_places,
                                   rounding_rule_of(settings));
  }
  if (expr.kind() == SymKind::Float) return number_text(expr.float_value(), settings);
  const auto value = sym_eval_complex(expr, "", Complex{0, 0});
  if (!value.ok()) return sym_display(expr, 0, settings);
  if (std::fabs(value->im) > 1e-12) return marked_complex_text(*value, settings);
  std::string text = format_number(value->re, settings);
  if (whole_float_text(value->re) && !whole_root_reading_is_cut(expr, value->re)) return text;
  return with_mark(std::move(text));
}

}  // namespace kiv
