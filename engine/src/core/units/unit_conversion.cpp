/*
 * Converts an amount between two units named by text. Both names are looked up in the registry and
 * their categories compared before any arithmetic, so a failure returns an error and no number.
 * The category then picks the path: kelvin formulas, exchange rates or plain factors.
 */
#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/core/units/temperature.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {
namespace {

double convert_by_factors(double amount, const UnitDef& source, const UnitDef& target) {
  // Multiplying first goes through the base unit: 3 ft to inches is 3 · 0.3048 / 0.0254, about 36.
  return amount * source.factor / target.factor;
}

double convert_currency_units(double amount, const UnitDef& source, const UnitDef& target) {
  // The table's factors are only a fallback for when the live rates cannot answer.
  if (auto live = convert_with_exchange_rates(amount, source.symbol, target.symbol)) return *live;
  return convert_by_factors(amount, source, target);
}

}  // namespace

Result<double> convert_units(const UnitRegistry& registry, double amount, std::string_view source,
                             std::string_view target) {
  // The source is checked first, so when both names are unknown the error carries the source.
  const UnitDef* from = find_unit(registry, source);
  if (from == nullptr) return EvalError::UnknownUnit{std::string(source)};
  const UnitDef* to = find_unit(registry, target);
  if (to == nullptr) return EvalError::UnknownUnit{std::string(target)};
  if (from->category != to->category) {
    return EvalError::Conversion{std::string(source), std::string(target),
                                 std::string(unit_category_word(from->category)),
                                 std::string(unit_category_word(to->category))};
  }
  switch (from->category) {
    case UnitCategory::Temperature: return convert_temperature(amount, from->name, to->name);
    case UnitCategory::Currency: return convert_currency_units(amount, *from, *to);
    default: return convert_by_factors(amount, *from, *to);
  }
}

}  // namespace kiv
