#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>

namespace kiv {

// Converts between the temperature units named "kelvin", "celsius" and "fahrenheit", always through
// kelvin, one floating-point operation per step in a fixed order: the last bits of the results depend
// on it (100 fahrenheit to fahrenheit gives 99.99999999999999).
double convert_temperature(double amount, std::string_view source_name, std::string_view target_name);

// The same conversion as its exact straight line, target = source · slope + offset (°F to °C is
// 5/9 and -160/9); none for a name that is no temperature unit.
struct TemperatureLine {
  mpq_class slope;
  mpq_class offset;
};
std::optional<TemperatureLine> exact_temperature_line(std::string_view source_name,
                                                      std::string_view target_name);

}  // namespace kiv
