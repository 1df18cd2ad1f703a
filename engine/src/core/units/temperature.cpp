#include "kiv/engine/core/units/temperature.h"

namespace kiv {
namespace {

double to_kelvin(double amount, std::string_view name) {
  if (name == "celsius") return amount + 273.15;
  if (name == "fahrenheit") return (amount + (-32.0)) * 0.5555555555555556 + 273.15;
  return amount;
}

double from_kelvin(double kelvin, std::string_view name) {
  if (name == "celsius") return kelvin + (-273.15);
  if (name == "fahrenheit") return (kelvin + (-273.15)) * 1.8 + 32.0;
  return kelvin;
}

}  // namespace

double convert_temperature(double amount, std::string_view source_name, std::string_view target_name) {
  return from_kelvin(to_kelvin(amount, source_name), target_name);
}

}  // namespace kiv
