/*
 * Writes a literal value as source text by testing its kind step by step. Numbers, percentages,
 * truth values, rationals and fractions each have their own form, and the remaining kinds go
 * through the general value display with adjusted settings.
 */
#include <gmpxx.h>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/parser/ast/expr_source_parts.h"

namespace kiv {
namespace {

// "(n/d)": the parentheses keep the quotient one operand wherever it lands ("2 ^ (1/3)").
std::string exact_ratio_text(const std::string& numerator, const std::string& denominator) {
  return "(" + numerator + "/" + denominator + ")";
}

// A whole number drops the brackets: 6/1 gives "6", while -1/3 gives "(-1/3)". The test relies on
// the rational being in lowest terms, since 4/2 left unreduced would print as a quotient.
std::string rational_source_text(const mpq_class& q) {
  if (q.get_den() == 1) return q.get_num().get_str();
  return exact_ratio_text(q.get_num().get_str(), q.get_den().get_str());
}

std::string fraction_source_text(const Fraction& f) {
  if (f.denominator == 1) return plain_decimal(f.numerator);
  return exact_ratio_text(plain_decimal(f.numerator), plain_decimal(f.denominator));
}

// The default settings, but big integers without separators so that they read back as numbers.
EngineConfig source_settings() {
  EngineConfig config = engine_config_default();
  config.thousands_separator = "";
  return config;
}

}  // namespace

std::string literal_source_text(const Value& value) {
  if (const auto* number = value.get_if<Value::Number>()) return shortest_double_text(number->value());
  if (const auto* percent = value.get_if<Value::Percentage>())
    return plain_float_text(percent->value.value()) + "%";
  if (const auto* truth = value.get_if<Value::Bool>()) return truth->value ? "true" : "false";
  if (const auto* rational = value.get_if<Value::BigRational>())
    return rational_source_text(rational->value());
  if (const auto* fraction = value.get_if<Value::Fraction>()) return fraction_source_text(*fraction);
  // Built once, on the first value that gets this far, and then reused. C++ makes that first
  // initialization safe between threads.
  static const EngineConfig kSourceSettings = source_settings();
  return format_value(value, kSourceSettings);
}

}  // namespace kiv
