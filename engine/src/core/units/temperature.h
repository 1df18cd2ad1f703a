#pragma once

#include <string_view>

namespace kiv {

// Converts between the temperature units named "kelvin", "celsius" and "fahrenheit", always through
// kelvin, one floating-point operation per step in a fixed order: the last bits of the results depend
// on it (100 fahrenheit to fahrenheit gives 99.99999999999999).
double convert_temperature(double amount, std::string_view source_name, std::string_view target_name);

}  // namespace kiv
