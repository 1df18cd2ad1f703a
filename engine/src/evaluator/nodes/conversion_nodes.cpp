#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/units/angle_factors.h"
#include "kiv/engine/core/units/compound_units.h"
#include "kiv/engine/core/values/base_integer.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/ascii_case.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"

// "x in <target>": a number format (hex, frac, polar, …) or a unit, currency or angle.

namespace kiv {
namespace {

enum class Format : uint8_t { Base, Scientific, Fraction, Polar, Cartesian };

struct FormatWord {
  std::string_view word;  // lower case
  Format format;
  IntegerForm base = IntegerForm::Decimal;  // read for Format::Base only
};

constexpr FormatWord kFormatWords[] = {
    {"hex", Format::Base, IntegerForm::Hex},
    {"hexadecimal", Format::Base, IntegerForm::Hex},
    {"hexadezimal", Format::Base, IntegerForm::Hex},
    {"bin", Format::Base, IntegerForm::Binary},
    {"binary", Format::Base, IntegerForm::Binary},
    {"binär", Format::Base, IntegerForm::Binary},
    {"binaire", Format::Base, IntegerForm::Binary},
    {"binario", Format::Base, IntegerForm::Binary},
    {"oct", Format::Base, IntegerForm::Octal},
    {"octe", Format::Base, IntegerForm::Octal},
    {"octal", Format::Base, IntegerForm::Octal},
    {"oktal", Format::Base, IntegerForm::Octal},
    {"dec", Format::Base, IntegerForm::Decimal},
    {"decimal", Format::Base, IntegerForm::Decimal},
    {"dezimal", Format::Base, IntegerForm::Decimal},
    {"décimal", Format::Base, IntegerForm::Decimal},
    {"uint", Format::Base, IntegerForm::UnsignedDecimal},
    {"udec", Format::Base, IntegerForm::UnsignedDecimal},
    {"unsigned", Format::Base, IntegerForm::UnsignedDecimal},
    {"sci", Format::Scientific},
    {"scientific", Format::Scientific},
    {"frac", Format::Fraction},
    {"fraction", Format::Fraction},
    {"polar", Format::Polar},
    {"cartesian", Format::Cartesian},
};

// The largest magnitude a fraction's 64-bit numerator holds (2^63, exclusive).
constexpr double kFractionLimit = 9223372036854775808.0;

const FormatWord* find_format_word(std::string_view target) {
  std::string scratch;
  const std::string_view lower = unicode_lower_view(target, scratch);
  for (const FormatWord& row : kFormatWords) {
    if (row.word == lower) return &row;
  }
  return nullptr;
}

// The kinds that are plain numbers, whatever form they are written in.
bool is_plain_numeric(const Value& x) {
  return x.is<Value::Number>() || x.is<Value::BigInteger>() || x.is<Value::BigRational>() ||
         x.is<Value::Fraction>() || x.is<Value::BasedInteger>() || x.is<Value::Scientific>();
}

// An exact value too large for a double has no amount to show: an overflow, not "Infinity".
Result<double> finite(double x) {
  if (std::isnan(x)) return EvalError::message("Result is undefined (NaN)");
  if (std::isinf(x)) return EvalError(EvalError::Overflow{});
  return x;
}

// The exact value of a rational or fraction that is not whole; none for every other value.
std::optional<mpq_class> exact_fraction_of(const Value& x) {
  mpq_class q;
  if (const auto* rational = x.get_if<Value::BigRational>()) {
    q = rational->value();
  } else if (const auto* fraction = x.get_if<Value::Fraction>()) {
    q = mpq_class(bigint_from_i64(fraction->numerator), bigint_from_i64(fraction->denominator));
    q.canonicalize();
  } else {
    return std::nullopt;
  }
  if (bigrat_is_integer(q)) return std::nullopt;
  return q;
}

// A number that is not whole in decimal is its decimal value, never its integer part: a float, or
// for a rational past 2^53, where a double has no digits after the point, its digits rounded at the
// display places. None for whole numbers, which take the base conversion.
std::optional<Value> decimal_value(const Value& x, const Evaluator& ev) {
  std::optional<double> plain;
  if (const auto* number = x.get_if<Value::Number>()) plain = number->value();
  if (const auto* scientific = x.get_if<Value::Scientific>()) plain = scientific->value;
  if (plain) {
    if (!std::isfinite(*plain) || std::trunc(*plain) == *plain) return std::nullopt;
    return Value::number(*plain);
  }
  std::optional<mpq_class> q = exact_fraction_of(x);
  if (!q) return std::nullopt;
  static const mpq_class kExactDoubleLimit(exact_double_limit());
  if (abs(*q) < kExactDoubleLimit) return Value::number(bigrat_to_double(*q));
  const unsigned places = std::min<unsigned>(ev.settings.decimal_places, 12);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, places);
  const RoundingRule rule = rounding_rule_of(ev.settings);
  mpq_class shown(round_rational(*q * scale, rule), scale);
  shown.canonicalize();
  return Value(Value::FormattedText{format_rational_decimal(shown, ev.settings.thousands_separator,
                                                            ev.settings.decimal_separator,
                                                            static_cast<uint8_t>(places), rule)});
}

EvalResult to_base(const Value& x, IntegerForm form) {
  KIV_TRY(mpz_class n, value_to_base_integer(x));
  return Value(Value::BasedInteger{std::move(n), form});
}

// An exact integer keeps every digit; anything else with a numeric view becomes a float. An exact
// value too small for a double's full precision (1e-400, 1e-320) stays exact: it is shown in
// scientific notation already, with its own digits rather than none or a subnormal's.
EvalResult to_scientific(const Value& x) {
  if (const auto* big = x.get_if<Value::BigInteger>()) {
    return Value(Value::BasedInteger{big->value(), IntegerForm::Scientific});
  }
  if (is_exact_number(x)) {
    const mpq_class q = exact_to_rational(x);
    if (sgn(q) != 0 && abs(q) < 1 && !std::isnormal(bigrat_to_double(q))) return x;
  }
  std::optional<Value::Number> view = value_as_number(x);
  if (!view) return EvalError::message("Scientific conversion requires numeric value");
  if (view->is_wide()) return Value(Value::Scientific{view->value(), view->wide()});
  KIV_TRY(double amount, finite(view->value()));
  return Value(Value::Scientific{amount});
}

EvalResult to_fraction(const Value& x) {
  std::optional<double> view = value_as_f64(x);
  if (!view) return EvalError::message("Fraction conversion requires numeric value");
  // Beyond the 64-bit range a fraction could only show a saturated, wrong numerator.
  if (std::isfinite(*view) && std::fabs(*view) >= kFractionLimit) return EvalError(EvalError::Overflow{});
  KIV_TRY(Fraction f, float_to_fraction(*view, 100000));
  return Value(f);
}

// The complex number a value stands for, or nothing for kinds that have none.
std::optional<Result<Complex>> complex_of(const Value& x) {
  if (const auto* z = x.get_if<Value::Complex>()) return Result<Complex>(*z);
  if (const auto* expr = x.get_if<Value::Symbolic>()) return sym_complex_value(*expr);
  if (!is_plain_numeric(x)) return std::nullopt;
  // A float keeps its ball, past a double's range too.
  if (const auto* n = x.get_if<Value::Number>(); n && (n->precise() || n->inexact()))
    return Result<Complex>(Complex::of_parts(*n, 0.0));
  // The numeric view of a plain number always exists; an exact value beyond a double overflows here.
  return complex_new_checked(value_as_f64(x).value_or(NAN), 0);
}

EvalResult to_polar(const Value& x, const Evaluator& ev) {
  std::optional<Result<Complex>> c = complex_of(x);
  if (!c) return EvalError::message("Polar conversion requires numeric or complex value");
  KIV_TRY(Complex z, std::move(*c));
  const bool degrees = equal_ignoring_ascii_case(ev.settings.angle_unit, "deg");
  return Value(Value::FormattedText{format_complex_polar_result(z, ev.settings, degrees)});
}

EvalResult to_cartesian(const Value& x) {
  if (x.is<Value::Complex>() || is_plain_numeric(x)) return x;
  if (const auto* expr = x.get_if<Value::Symbolic>()) {
    KIV_TRY(Complex z, sym_complex_value(*expr));
    return Value(z);
  }
  return EvalError::message("Cartesian conversion requires numeric or complex value");
}

// An amount a conversion gives: a wide one holds its value, a double must be finite.
Result<Value::Number> finite_amount(Value::Number amount) {
  if (!amount.is_wide()) {
    Result<double> checked = finite(amount.value());
    if (!checked.ok()) return std::move(checked).error();
  }
  return amount;
}

// A plain number takes the target unit as its label, as sure as it was and past a double's range
// too ("10^400 in km"); only angles convert, from the angle setting.
EvalResult label_number(const Value::Number& x, const std::string& target, const Evaluator& ev) {
  const UnitDef* unit = find_unit(ev.unit_registry(), target);
  if (!unit) return EvalError(EvalError::UnknownUnit{target});
  KIV_TRY(Value::Number amount, finite_amount(x));
  if (unit->category == UnitCategory::Angle) {
    const std::string_view from = equal_ignoring_ascii_case(ev.settings.angle_unit, "rad") ? "rad" : "deg";
    KIV_TRY(const Value::Number converted, scope_resolve_number(ev, amount, from, target));
    KIV_TRY(amount, finite_amount(converted));
  }
  return Value(Value::Quantity::of(unit->symbol, amount));
}

// A quantity converts into the target; the result carries the unit's symbol, a compound unit as
// units are shown ("m/s^2" as m/s²), or the target as written when only the custom rates know it.
EvalResult convert_quantity(const Value::Quantity& q, const std::string& target, const Evaluator& ev) {
  KIV_TRY(ExactAmount converted, exact_amount_in_unit(ev, q, target));
  KIV_TRY(converted.number, finite_amount(converted.number));
  if (const UnitDef* unit = find_unit(ev.unit_registry(), target))
    return Value(quantity_of_amount(unit->symbol, converted));
  if (auto powers = read_unit_powers(ev.unit_registry(), target)) {
    return Value(quantity_of_amount(unit_powers_text(*powers), converted));
  }
  return Value(quantity_of_amount(target, converted));
}

// An exact multiple of π while angles are in radians (π/2 from asin(1)) in a unit whose factor holds
// π: exactly the rational it is there (90°). None for other values and units.
std::optional<Value> pi_multiple_as_angle(const Value& x, const std::string& target, const Evaluator& ev) {
  const auto* expr = x.get_if<Value::Symbolic>();
  if (!expr || !equal_ignoring_ascii_case(ev.settings.angle_unit, "rad")) return std::nullopt;
  const UnitDef* unit = find_unit(ev.unit_registry(), target);
  if (!unit || unit->category != UnitCategory::Angle) return std::nullopt;
  const std::optional<AngleFactor> factor = angle_factor(unit->name);
  if (!factor || factor->pi_power != 1) return std::nullopt;
  const std::optional<mpq_class> k = pi_multiple(*expr);
  if (!k) return std::nullopt;
  return Value(Value::Quantity::of(unit->symbol, number_ball_of_rational(mpq_class(*k / factor->multiple))));
}

bool is_calendar_or_clock(const Value& x) {
  return x.is<Value::Date>() || x.is<Value::DateTime>() || x.is<Value::ZonedTime>();
}

EvalResult to_unit(const Value& x, const std::string& target, const Evaluator& ev) {
  if (const auto* q = x.get_if<Value::Quantity>()) return convert_quantity(*q, target, ev);
  if (is_plain_numeric(x)) return label_number(value_as_number(x).value_or(Value::Number{NAN}), target, ev);
  // A known zone reaches the zone conversion instead, so a date or time sent to a word that is no
  // unit was sent to a zone the table does not know: "10:00 in Atlantis".
  if (is_calendar_or_clock(x) && find_unit(ev.unit_registry(), target) == nullptr) {
    return unknown_zone(target);
  }
  return EvalError::message("Cannot convert non-numeric value to unit");
}

}  // namespace

EvalResult eval_convert_format(const Expr::ConvertFormat& node, Evaluator& ev) {
  KIV_TRY(Value x, eval_expr(child_of(node.operand), ev));
  const FormatWord* format = find_format_word(node.target);
  // An exact constant ("π/2" from asin(1)) converts by its value, as the number it stands for.
  const bool by_value = !format || format->format == Format::Base;
  if (!format) {
    if (std::optional<Value> angle = pi_multiple_as_angle(x, node.target, ev)) return std::move(*angle);
  }
  if (by_value && x.is<Value::Symbolic>()) {
    if (std::optional<Value::Number> value = value_as_number(x)) x = Value(*value);
  }
  if (!format) return to_unit(x, node.target, ev);
  switch (format->format) {
    case Format::Base:
      if (format->base == IntegerForm::Decimal) {
        if (std::optional<Value> decimal = decimal_value(x, ev)) return std::move(*decimal);
      }
      return to_base(x, format->base);
    case Format::Scientific: return to_scientific(x);
    case Format::Fraction: return to_fraction(x);
    case Format::Polar: return to_polar(x, ev);
    case Format::Cartesian: return to_cartesian(x);
  }
  return to_unit(x, node.target, ev);
}

}  // namespace kiv
