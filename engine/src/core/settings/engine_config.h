#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kiv {

enum class FactorDomain : uint8_t { Rational = 0, Real = 1, Complex = 2 };

// The engine settings. Passed explicitly to everything that formats or evaluates; every evaluation
// works on its own copy.
struct EngineConfig {
  uint8_t decimal_places = 4;
  std::string rounding_mode = "HalfUp";
  std::string thousands_separator = ",";
  std::string decimal_separator = ".";
  std::string angle_unit = "deg";
  uint8_t bitwise_width = 32;
  bool auto_currency_sync = true;
  uint32_t sync_interval_mins = 60;
  std::unordered_map<std::string, double> custom_rates;
  bool exact_mode = true;
  FactorDomain factor_domain = FactorDomain::Complex;

  bool operator==(const EngineConfig&) const = default;
};

inline EngineConfig engine_config_default() {
  return EngineConfig{};
}

}  // namespace kiv
