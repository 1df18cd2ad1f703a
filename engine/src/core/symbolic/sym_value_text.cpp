#include <cmath>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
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
  if (std::fabs(value.re) < 1e-12) return value.im < 0 ? "-" + imaginary : imaginary;
  return number_text(value.re, settings) + (value.im > 0 ? " + " : " - ") + imaginary;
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
  if (std::fabs(value->im) > 1e-12) return complex_text(*value, settings);
  // A whole reading is written as a whole float is, grouped ("√10000000000000001" is 100,000,000).
  if (whole_float_text(value->re)) return format_number(value->re, settings);
  return "\u2248 " + format_number(value->re, settings);
}

}  // namespace kiv
