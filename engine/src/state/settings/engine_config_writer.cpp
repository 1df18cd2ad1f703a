#include <nlohmann/json.hpp>

#include <cmath>

#include "kiv/engine/state/settings/engine_config_json.h"

namespace kiv {
namespace {

using Json = nlohmann::ordered_json;

// The map keeps no order of its own: the rates are written as it iterates. A rate that is not
// finite has no JSON number and is written null.
Json rates_object(const std::unordered_map<std::string, double>& rates) {
  Json object = Json::object();
  for (const auto& [code, rate] : rates) {
    object[code] = std::isfinite(rate) ? Json(rate) : Json(nullptr);
  }
  return object;
}

}  // namespace

std::string_view factor_domain_word(FactorDomain domain) {
  switch (domain) {
    case FactorDomain::Rational: return "rational";
    case FactorDomain::Real: return "real";
    case FactorDomain::Complex: return "complex";
  }
  return "complex";
}

std::string serialize_engine_config(const EngineConfig& config) {
  Json object = Json::object();
  object["decimal_places"] = config.decimal_places;
  object["rounding_mode"] = config.rounding_mode;
  object["thousands_separator"] = config.thousands_separator;
  object["decimal_separator"] = config.decimal_separator;
  object["angle_unit"] = config.angle_unit;
  object["bitwise_width"] = config.bitwise_width;
  object["auto_currency_sync"] = config.auto_currency_sync;
  object["sync_interval_mins"] = config.sync_interval_mins;
  object["custom_rates"] = rates_object(config.custom_rates);
  object["exact_mode"] = config.exact_mode;
  object["factor_domain"] = factor_domain_word(config.factor_domain);
  try {
    return object.dump();
  } catch (const Json::exception&) {
    return "";  // a text member that is not UTF-8
  }
}

}  // namespace kiv
