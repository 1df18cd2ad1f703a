#include <cmath>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/short_decimal.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/core/units/angle_factors.h"
#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/core/units/exact_factor.h"
#include "kiv/engine/core/units/temperature.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/ascii_case.h"
#include "kiv/engine/evaluator/units/pinned_rates.h"
#include "kiv/engine/evaluator/units/screen_sizes.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Where a conversion's slope is read: a power of two far from zero, so that scaling by it is exact
// in every step of the conversion and a temperature's offset is lost in the rounding.
constexpr double kSlopeProbe = 0x1p500;

const double* custom_rate(const Evaluator& ev, std::string_view key_ignoring_case) {
  for (const auto& [key, rate] : ev.settings.custom_rates) {
    if (equal_ignoring_ascii_case(key, key_ignoring_case)) return &rate;
  }
  return nullptr;
}

// True when the settings give a custom rate for the name as written or for the unit it names.
bool names_custom_rate(const Evaluator& ev, std::string_view name, const UnitDef* unit) {
  if (custom_rate(ev, name)) return true;
  return unit && (custom_rate(ev, unit->symbol) || custom_rate(ev, unit->name));
}

EvalError conversion_error(std::string_view source, std::string_view target, std::string_view source_category,
                           std::string_view target_category) {
  return EvalError::Conversion{std::string(source), std::string(target), std::string(source_category),
                               std::string(target_category)};
}

Result<double> divide_checked_denominator(double numerator, double divisor) {
  if (divisor == 0) return EvalError(EvalError::DivisionByZero{});
  return numerator / divisor;
}

Result<double> convert_with_custom_rates(const Evaluator& ev, double amount, std::string_view source,
                                         std::string_view target, bool& applicable) {
  CurrencyUsdValue a = currency_usd_value(ev, source);
  CurrencyUsdValue b = currency_usd_value(ev, target);
  applicable = a.found && b.found;
  if (!applicable) return 0.0;
  if (b.usd == 0) return EvalError(EvalError::DivisionByZero{});
  double y = amount * a.usd;
  if (std::isnan(y)) return EvalError::message("Result is undefined (NaN)");
  if (std::isinf(y)) return EvalError(EvalError::Overflow{});
  return checked_div(y, b.usd);
}

// Pins decide how a currency compares with another: a pair pinned between the two converts by its
// rate exactly; a currency pinned against a third is valued through that one.
std::optional<Result<double>> convert_by_pins(const Evaluator& ev, double amount, const UnitDef* from,
                                              const UnitDef* to) {
  auto from_code = pinned_currency_code(from);
  auto to_code = pinned_currency_code(to);
  if (!from_code || !to_code) return std::nullopt;
  std::optional<double> pinned = convert_by_pinned_pair(ev.settings, amount, *from_code, *to_code);
  if (!pinned) return std::nullopt;
  if (std::isnan(*pinned)) return Result<double>(EvalError::message("Result is undefined (NaN)"));
  if (std::isinf(*pinned)) return Result<double>(EvalError(EvalError::Overflow{}));
  return Result<double>(*pinned);
}

bool pinned_against_another(const Evaluator& ev, const UnitDef* unit) {
  auto code = pinned_currency_code(unit);
  return code && pinned_value(ev.settings, *code).has_value();
}

// One rate a currency's dollar value is made of, as the settings or the tables write it; a live
// rate or a dollar pin counts units per dollar and is taken inverted. `exact` is the rate as the
// tables hold it exactly (the built-in euro's 25/27 per dollar, the unit table's dirham at 20/199
// dollars), where a table gave it; a rate of the settings or a fetch is the decimal it is written as.
struct UsdRate {
  double written = 1;
  bool inverse = false;
  std::optional<mpq_class> exact;
  double value() const { return inverse ? 1 / written : written; }
};

// A currency's built-in dollar value from the unit table, exactly as the other units' factors are.
UsdRate table_factor_rate(const UnitDef& def) {
  return {def.factor, false, exact_factor(def.factor)};
}

// A rate of the store, units per dollar, held exactly where it is still a built-in one.
UsdRate store_rate(const ExchangeRateCache& cache, const std::string& code, double rate, bool inverse) {
  return {rate, inverse, builtin_exact_rate(cache, code)};
}

// A currency's value in dollars: one rate, or a pin against another currency times that one's.
struct UsdRates {
  bool found = false;
  UsdRate first, second;
  double usd() const { return first.value() * second.value(); }
};

// A written rate is the decimal its shortest text writes (0.3 is 3/10, not the double nearest it);
// none for one that is no finite number.
std::optional<mpq_class> rate_decimal(double rate) {
  if (!std::isfinite(rate)) return std::nullopt;
  if (std::optional<mpq_class> written = written_decimal(rate)) return written;
  return parse_exact_decimal(shortest_double_text(rate));
}

std::optional<mpq_class> exact_rate(const UsdRate& rate) {
  std::optional<mpq_class> written = rate.exact ? rate.exact : rate_decimal(rate.written);
  if (!written || !rate.inverse) return written;
  if (sgn(*written) == 0) return std::nullopt;
  return mpq_class(1 / *written);
}

std::optional<mpq_class> exact_usd(const UsdRates& rates) {
  std::optional<mpq_class> first = exact_rate(rates.first);
  std::optional<mpq_class> second = exact_rate(rates.second);
  if (!first || !second) return std::nullopt;
  return mpq_class(*first * *second);
}

}  // namespace

bool is_rate_word(const Evaluator& ev, std::string_view word) {
  return custom_rate(ev, word) != nullptr;
}

// The value of a currency of the unit registry: custom rates, pins, the live table, its factor.
static UsdRates registry_currency_usd_rates(const Evaluator& ev, const UnitDef& def, bool with_pins);

static UsdRates currency_usd_rates(const Evaluator& ev, std::string_view unit) {
  std::string lower = unicode_lower(unit);
  if (lower == "$" || lower == "usd") return {true, {}, {}};
  if (const double* rate = custom_rate(ev, unit)) return {true, {*rate, false, std::nullopt}, {}};
  const UnitDef* def = find_unit(ev.unit_registry(), unit);
  if (!def || def->category != UnitCategory::Currency) return {};
  return registry_currency_usd_rates(ev, *def, /*with_pins=*/true);
}

CurrencyUsdValue currency_usd_value(const Evaluator& ev, std::string_view unit) {
  const UsdRates rates = currency_usd_rates(ev, unit);
  if (!rates.found) return {false, 0};
  return {true, rates.usd()};
}

static UsdRates registry_currency_usd_rates(const Evaluator& ev, const UnitDef& def, bool with_pins) {
  if (const double* rate = custom_rate(ev, def.symbol)) return {true, {*rate, false, std::nullopt}, {}};
  if (const double* rate = custom_rate(ev, def.name)) return {true, {*rate, false, std::nullopt}, {}};
  if (with_pins) {
    if (auto pinned = pinned_value(ev.settings, *pinned_currency_code(&def))) {
      const UsdRate pin{pinned->written, pinned->inverse, std::nullopt};
      if (pinned->other == "usd") return {true, pin, {}};
      const UnitDef* other = find_unit(ev.unit_registry(), pinned->other);
      if (other && other->category == UnitCategory::Currency) {
        // One step only: the other currency is valued without its own pins, so pins cannot loop.
        return {true, pin, registry_currency_usd_rates(ev, *other, /*with_pins=*/false).first};
      }
    }
  }
  auto store = exchange_rate_store();
  std::shared_lock lock(store->lock);
  if (store->poisoned) return {true, table_factor_rate(def), {}};
  const std::string code = normalize_currency_code(def.symbol);
  auto found = store->cache.rates.find(code);
  if (found == store->cache.rates.end() || found->second == 0) return {true, table_factor_rate(def), {}};
  return {true, store_rate(store->cache, code, found->second, true), {}};
}

// A conversion between two unit words, as the unit table, the screen sizes and the rates allow;
// `from` and `to` are the rows of the table the words find, if any.
static Result<double> convert_found_unit_words(const Evaluator& ev, double amount, std::string_view source,
                                               std::string_view target, const UnitDef* from,
                                               const UnitDef* to) {
  CssUnitFactor css_from = css_unit_factor(ev, source);
  CssUnitFactor css_to = css_unit_factor(ev, target);
  if (css_from.is_css) {
    double divisor = css_to.metres_per_unit;
    if (!css_to.is_css) {
      if (!to) return EvalError::UnknownUnit{std::string(target)};
      if (to->category != UnitCategory::Length) {
        return conversion_error(source, target, "Length", unit_category_word(to->category));
      }
      divisor = to->factor;
    }
    return divide_checked_denominator(amount * css_from.metres_per_unit, divisor);
  }
  if (css_to.is_css) {
    if (!from) return EvalError::UnknownUnit{std::string(source)};
    if (from->category != UnitCategory::Length) {
      return conversion_error(source, target, unit_category_word(from->category), "Length");
    }
    return divide_checked_denominator(amount * from->factor, css_to.metres_per_unit);
  }
  if (auto pinned = convert_by_pins(ev, amount, from, to)) return std::move(*pinned);
  if (names_custom_rate(ev, source, from) || names_custom_rate(ev, target, to) ||
      pinned_against_another(ev, from) || pinned_against_another(ev, to)) {
    bool applicable = false;
    auto converted = convert_with_custom_rates(ev, amount, source, target, applicable);
    if (applicable) return converted;
  }
  return convert_units(ev.unit_registry(), amount, source, target);
}

// Words first: most units are one. Only when a text is no unit it may be a product or quotient of
// units ("m*m", "h/km"), converted by its dimension.
static Result<double> resolve_found_units(const Evaluator& ev, double amount, std::string_view source,
                                          std::string_view target, const UnitDef* from, const UnitDef* to) {
  Result<double> converted = convert_found_unit_words(ev, amount, source, target, from, to);
  if (converted.ok()) return converted;
  const EvalError& error = converted.error();
  if (!error.is<EvalError::UnknownUnit>() && !error.is<EvalError::Conversion>()) return converted;
  if (auto compound = convert_compound_units(ev, amount, source, target)) return std::move(*compound);
  return converted;
}

Result<double> scope_resolve(const Evaluator& ev, double amount, std::string_view source,
                             std::string_view target) {
  return resolve_found_units(ev, amount, source, target, find_unit(ev.unit_registry(), source),
                             find_unit(ev.unit_registry(), target));
}

// Every conversion is a straight line: a factor, and for temperatures an offset (its value at 0).
// An amount that is a ball, or whose double result would leave the range or lose the last digits
// of a whole number, goes along that line as a ball: exactly by the factors of the table, else by
// the line's doubles, each as sure as its digits.
namespace {

// Past this a double no longer holds every whole number.
constexpr double kWholeDoubleLimit = 9007199254740992.0;  // 2^53

// Whether two units of the table convert by their factors alone: no currency, no temperature, no
// screen size and no custom rate; no angle either, whose factors hold π.
bool converts_by_factors(const Evaluator& ev, std::string_view source, const UnitDef* from,
                         std::string_view target, const UnitDef* to) {
  if (!from || !to || from->category != to->category) return false;
  if (from->category == UnitCategory::Currency || from->category == UnitCategory::Temperature ||
      from->category == UnitCategory::Angle)
    return false;
  if (css_unit_factor(ev, source).is_css || css_unit_factor(ev, target).is_css) return false;
  return !names_custom_rate(ev, source, from) && !names_custom_rate(ev, target, to);
}

// The metres of one unit of a conversion with a screen size, exactly: the screen size's own (none
// where its context size is known only as a double), or a length of the table's factor, as the
// double steps take them.
std::optional<mpq_class> exact_metres_per_unit(const Evaluator& ev, std::string_view word, bool screen,
                                               const UnitDef* unit) {
  if (screen) return css_exact_factor(ev, word);
  if (!unit || unit->category != UnitCategory::Length) return std::nullopt;
  return exact_factor(unit->factor);
}

// The exact ratio of a conversion from or to a screen size; none for any other.
std::optional<mpq_class> screen_size_ratio(const Evaluator& ev, std::string_view source, const UnitDef* from,
                                           std::string_view target, const UnitDef* to) {
  const bool source_screen = css_unit_factor(ev, source).is_css;
  const bool target_screen = css_unit_factor(ev, target).is_css;
  if (!source_screen && !target_screen) return std::nullopt;
  const std::optional<mpq_class> above = exact_metres_per_unit(ev, source, source_screen, from);
  const std::optional<mpq_class> below = exact_metres_per_unit(ev, target, target_screen, to);
  if (!above || !below || sgn(*below) == 0) return std::nullopt;
  return mpq_class(*above / *below);
}

// The exact ratio of two units of the table that convert by their factors alone, screen sizes too.
std::optional<mpq_class> table_ratio(const Evaluator& ev, std::string_view source, std::string_view target) {
  const UnitDef* from = find_unit(ev.unit_registry(), source);
  const UnitDef* to = find_unit(ev.unit_registry(), target);
  if (!converts_by_factors(ev, source, from, target, to))
    return screen_size_ratio(ev, source, from, target, to);
  const mpq_class below = exact_factor(to->factor);
  if (sgn(below) == 0) return std::nullopt;
  return mpq_class(exact_factor(from->factor) / below);
}

// A plain amount converted between two units of the table as the decimal it shows and their
// decimal factors make, where that is a decimal a double shows (17 cm is 0.17 m); none otherwise.
std::optional<double> short_table_conversion(const Evaluator& ev, double amount, std::string_view source,
                                             std::string_view target, const UnitDef* from,
                                             const UnitDef* to) {
  if (!converts_by_factors(ev, source, from, target, to)) return std::nullopt;
  return short_conversion(amount, from->factor, to->factor);
}

// The line of a conversion as the double steps give it: its value at 0, and its slope read far out.
struct DoubleLine {
  double slope = 1;
  double offset = 0;
};

Result<DoubleLine> double_line(const Evaluator& ev, std::string_view source, std::string_view target) {
  KIV_TRY(const double offset, scope_resolve(ev, 0, source, target));
  KIV_TRY(const double far, scope_resolve(ev, kSlopeProbe, source, target));
  const double slope = far / kSlopeProbe;
  if (!std::isfinite(slope) || slope == 0) return EvalError::Overflow{};
  return DoubleLine{slope, offset};
}

// A coefficient of a line read from its double: the decimal it shows where that is a written
// decimal (1.8, -273.15), else within four units of its last place, as the factors and the steps
// that made it each rounded once (π/180 over π/200).
Value::Number line_coefficient(double x) {
  if (written_decimal(x)) return Value::Number{x};
  return Value::Number::unsure(x, 4 * (std::nextafter(std::fabs(x), INFINITY) - std::fabs(x)));
}

// The exact ratio of two units, or of two products of units, that convert by their factors alone.
std::optional<mpq_class> exact_ratio(const Evaluator& ev, std::string_view source, std::string_view target) {
  if (std::optional<mpq_class> ratio = table_ratio(ev, source, target)) return ratio;
  return compound_exact_ratio(ev, source, target);
}

// The exact line of two temperature units of the table, which no custom rate renames.
std::optional<TemperatureLine> table_temperature_line(const Evaluator& ev, std::string_view source,
                                                      std::string_view target) {
  const UnitDef* from = find_unit(ev.unit_registry(), source);
  const UnitDef* to = find_unit(ev.unit_registry(), target);
  if (!from || !to || from->category != UnitCategory::Temperature ||
      to->category != UnitCategory::Temperature)
    return std::nullopt;
  if (names_custom_rate(ev, source, from) || names_custom_rate(ev, target, to)) return std::nullopt;
  return exact_temperature_line(from->name, to->name);
}

// The exact straight line of a conversion: by the factors of the table, or a temperature's.
std::optional<TemperatureLine> exact_line(const Evaluator& ev, std::string_view source,
                                          std::string_view target) {
  if (std::optional<mpq_class> ratio = exact_ratio(ev, source, target)) return TemperatureLine{*ratio, 0};
  return table_temperature_line(ev, source, target);
}

Result<Value::Number> converted_ball(const Evaluator& ev, const Value::Number& amount,
                                     std::string_view source, std::string_view target) {
  if (std::optional<TemperatureLine> line = exact_line(ev, source, target))
    return ball_on_line(amount, line->slope, line->offset);
  KIV_TRY(const DoubleLine line, double_line(ev, source, target));
  KIV_TRY(const Value::Number scaled, ball_step(WideOp::Mul, amount, line_coefficient(line.slope)));
  if (line.offset == 0) return scaled;
  return ball_step(WideOp::Add, scaled, line_coefficient(line.offset));
}

// An exact amount past a double's range, or whose double result leaves it, goes along the line by
// MPFR at a double's bits, as a double would within the range; the offset is then lost in the
// rounding of a huge amount, or is all that is left of a tiny one (1e-400 K is -273.15 °C).
Result<Value::Number> converted_past_range(const Evaluator& ev, const Value::Number& amount,
                                           std::string_view source, std::string_view target) {
  KIV_TRY(const DoubleLine line, double_line(ev, source, target));
  KIV_TRY(const Value::Number scaled, wide_arithmetic(WideOp::Mul, amount, Value::Number{line.slope}));
  if (line.offset == 0) return scaled;
  return wide_arithmetic(WideOp::Add, scaled, Value::Number{line.offset});
}

// Two angle units of the table go by the exact ratio of their multiples of π: a turn is 2π rad to
// every bit a ball holds, and 50 grad is 45°. None for other units.
std::optional<Result<Value::Number>> table_angle_conversion(const Evaluator& ev, const Value::Number& amount,
                                                            std::string_view source, std::string_view target,
                                                            const UnitDef* from, const UnitDef* to) {
  if (!from || !to || from->category != UnitCategory::Angle || to->category != UnitCategory::Angle)
    return std::nullopt;
  if (names_custom_rate(ev, source, from) || names_custom_rate(ev, target, to) ||
      pinned_against_another(ev, from) || pinned_against_another(ev, to))
    return std::nullopt;
  const std::optional<AngleFactor> from_factor = angle_factor(from->name);
  const std::optional<AngleFactor> to_factor = angle_factor(to->name);
  if (!from_factor || !to_factor) return std::nullopt;
  return angle_in_unit(amount, *from_factor, *to_factor);
}

// The exact ratio of a conversion between two currencies, or words the custom rates value, each
// rate the decimal it is written as, chosen as the double steps choose: a pinned pair, then the
// dollar values the custom rates and pins give, then the live table, then the table's factors.
// None for other units, or where a rate is no finite number.
std::optional<Result<mpq_class>> exact_currency_ratio(const Evaluator& ev, std::string_view source,
                                                      std::string_view target, const UnitDef* from,
                                                      const UnitDef* to) {
  const bool table_currencies =
      from && to && from->category == UnitCategory::Currency && to->category == UnitCategory::Currency;
  // Unit conversions of other kinds pay one test here.
  if (!table_currencies && ev.settings.custom_rates.empty()) return std::nullopt;
  if (css_unit_factor(ev, source).is_css || css_unit_factor(ev, target).is_css) return std::nullopt;
  const auto from_code = pinned_currency_code(from);
  const auto to_code = pinned_currency_code(to);
  if (from_code && to_code) {
    if (const std::optional<PinnedPair> pair = pinned_pair(ev.settings, *from_code, *to_code)) {
      std::optional<mpq_class> rate = rate_decimal(pair->rate);
      if (!rate) return std::nullopt;
      return Result<mpq_class>(pair->inverse ? mpq_class(1 / *rate) : *rate);
    }
  }
  if (names_custom_rate(ev, source, from) || names_custom_rate(ev, target, to) ||
      pinned_against_another(ev, from) || pinned_against_another(ev, to)) {
    const UsdRates a = currency_usd_rates(ev, source);
    const UsdRates b = currency_usd_rates(ev, target);
    if (a.found && b.found) {
      const std::optional<mpq_class> above = exact_usd(a);
      const std::optional<mpq_class> below = exact_usd(b);
      if (!above || !below) return std::nullopt;
      if (sgn(*below) == 0) return Result<mpq_class>(EvalError::DivisionByZero{});
      return Result<mpq_class>(mpq_class(*above / *below));
    }
  }
  if (!table_currencies) return std::nullopt;
  UsdRate above = table_factor_rate(*from);
  UsdRate below = table_factor_rate(*to);
  // The live rates count units per dollar: a unit of `from` is to/from units of `to`.
  if (const std::optional<LiveRatePair> live = live_exchange_rate_pair(from->symbol, to->symbol))
    above = UsdRate{live->to, false, live->exact_to}, below = UsdRate{live->from, false, live->exact_from};
  const std::optional<mpq_class> x = exact_rate(above);
  const std::optional<mpq_class> y = exact_rate(below);
  if (!x || !y || sgn(*y) == 0) return std::nullopt;
  return Result<mpq_class>(mpq_class(*x / *y));
}

}  // namespace

std::optional<mpq_class> scope_exact_ratio(const Evaluator& ev, std::string_view source,
                                           std::string_view target) {
  return exact_ratio(ev, source, target);
}

Result<Value::Number> scope_resolve_number(const Evaluator& ev, const Value::Number& amount,
                                           std::string_view source, std::string_view target) {
  // An amount in its own unit is itself: its double taken through the unit's factor and back would
  // be rounded twice (1490422661761744 km is not 1490422661761743.8 km).
  if (source == target) return amount;
  // The rows of the table are found once for the steps below.
  const UnitDef* from = find_unit(ev.unit_registry(), source);
  const UnitDef* to = find_unit(ev.unit_registry(), target);
  if (auto angle = table_angle_conversion(ev, amount, source, target, from, to)) return std::move(*angle);
  // Currencies go by their rates as written, exactly: 77777777.7 USD at 0.3 dollars each is
  // 259259259, not the doubles' 259259259.00000003. An exact amount past the range keeps to the
  // steps below.
  if (amount.is_wide() ? needs_ball(amount) : std::isfinite(amount.value())) {
    if (std::optional<Result<mpq_class>> ratio = exact_currency_ratio(ev, source, target, from, to)) {
      KIV_TRY(const mpq_class exact, std::move(*ratio));
      return ball_on_line(amount, exact);
    }
  }
  if (needs_ball(amount)) return converted_ball(ev, amount, source, target);
  if (!amount.is_wide()) {
    if (std::optional<double> converted =
            short_table_conversion(ev, amount.value(), source, target, from, to))
      return Value::Number{*converted};
    KIV_TRY(const double converted, resolve_found_units(ev, amount.value(), source, target, from, to));
    const bool leaves = std::isfinite(amount.value()) && leaves_double_range(converted, amount.value() != 0);
    const bool whole_past_double = std::trunc(amount.value()) == amount.value() && std::isfinite(converted) &&
                                   std::trunc(converted) == converted &&
                                   std::fabs(converted) >= kWholeDoubleLimit;
    if (whole_past_double) return converted_ball(ev, amount, source, target);
    // A conversion by exact factors goes by its exact ratio: to the decimal result where a double
    // shows it (36 km/h is 10 m/s), else to its ball (5 km in miles), so that its rounding is carried.
    if (!leaves && std::isfinite(converted)) {
      if (std::optional<TemperatureLine> line = exact_line(ev, source, target))
        return ball_on_line(amount, line->slope, line->offset);
    }
    if (!leaves) return Value::Number{converted};
  }
  return converted_past_range(ev, amount, source, target);
}

namespace {

// The exact ratio of two angle units of the table of one power of π (a turn is 360°); none for
// others (degrees and radians), and none where a rate renames either.
std::optional<mpq_class> exact_angle_ratio(const Evaluator& ev, std::string_view source,
                                           std::string_view target, const UnitDef* from, const UnitDef* to) {
  if (names_custom_rate(ev, source, from) || names_custom_rate(ev, target, to) ||
      pinned_against_another(ev, from) || pinned_against_another(ev, to))
    return std::nullopt;
  const std::optional<AngleFactor> above = from ? angle_factor(from->name) : std::nullopt;
  const std::optional<AngleFactor> below = to ? angle_factor(to->name) : std::nullopt;
  if (!above || !below || above->pi_power != below->pi_power || sgn(below->multiple) == 0)
    return std::nullopt;
  return mpq_class(above->multiple / below->multiple);
}

// The exact line of a conversion that goes by exact factors or rates; none for conversions by
// doubles.
std::optional<TemperatureLine> exact_conversion_line(const Evaluator& ev, std::string_view source,
                                                     std::string_view target) {
  const UnitDef* from = find_unit(ev.unit_registry(), source);
  const UnitDef* to = find_unit(ev.unit_registry(), target);
  if ((from && from->category == UnitCategory::Angle) || (to && to->category == UnitCategory::Angle)) {
    const std::optional<mpq_class> ratio = exact_angle_ratio(ev, source, target, from, to);
    if (!ratio) return std::nullopt;
    return TemperatureLine{*ratio, 0};
  }
  if (std::optional<Result<mpq_class>> ratio = exact_currency_ratio(ev, source, target, from, to)) {
    if (!ratio->ok()) return std::nullopt;
    return TemperatureLine{**ratio, 0};
  }
  return exact_line(ev, source, target);
}

}  // namespace

std::optional<mpq_class> exact_amount_in_unit_of(const Evaluator& ev, const Value::Quantity& q,
                                                 std::string_view target) {
  std::optional<mpq_class> exact = exact_amount_of(q.amount, q.exact.get());
  if (!exact || q.unit == target) return exact;
  const std::optional<TemperatureLine> line = exact_conversion_line(ev, q.unit, target);
  if (!line) return std::nullopt;
  return mpq_class(*exact * line->slope + line->offset);
}

Result<ExactAmount> exact_amount_in_unit(const Evaluator& ev, const Value::Quantity& q,
                                         std::string_view target) {
  KIV_TRY(const Value::Number r, scope_resolve_number(ev, q.amount, q.unit, target));
  if (!r.inexact()) return ExactAmount{r};
  if (q.unit == target) return ExactAmount{r, q.exact};
  return ExactAmount{r, kept_exact_form(r, exact_amount_in_unit_of(ev, q, target))};
}

}  // namespace kiv
