/*
 * Converts temperatures by name in two ways, in doubles and as an exact rational line. Both go
 * through kelvin: the first turns the amount into kelvin and then into the target, while the
 * second joins the two units' kelvin lines into one slope and offset.
 */
#include "kiv/engine/core/units/temperature.h"

#include <optional>

namespace kiv {
namespace {

// A name other than the two tested counts as kelvin, so callers must pass canonical lower-case
// names.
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

// Each unit's exact line into kelvin.
struct KelvinLine {
  std::string_view name;
  int slope_num, slope_den;
  int offset_num, offset_den;
};
constexpr KelvinLine kKelvinLines[] = {
    {"kelvin", 1, 1, 0, 1},
    {"celsius", 1, 1, 27315, 100},
    // (F - 32) · 5/9 + 273.15
    {"fahrenheit", 5, 9, 45967, 180},
};

std::optional<TemperatureLine> kelvin_line(std::string_view name) {
  for (const KelvinLine& line : kKelvinLines) {
    if (line.name != name) continue;
    TemperatureLine out{mpq_class(line.slope_num, line.slope_den),
                        mpq_class(line.offset_num, line.offset_den)};
    // GMP arithmetic expects reduced fractions; 27315/100 becomes 5463/20 here.
    out.slope.canonicalize();
    out.offset.canonicalize();
    return out;
  }
  return std::nullopt;
}

}  // namespace

double convert_temperature(double amount, std::string_view source_name, std::string_view target_name) {
  return from_kelvin(to_kelvin(amount, source_name), target_name);
}

std::optional<TemperatureLine> exact_temperature_line(std::string_view source_name,
                                                      std::string_view target_name) {
  const std::optional<TemperatureLine> in = kelvin_line(source_name);
  const std::optional<TemperatureLine> out = kelvin_line(target_name);
  if (!in || !out) return std::nullopt;
  // kelvin = x · a + b and kelvin = y · c + d, so y = x · a/c + (b - d)/c.
  return TemperatureLine{in->slope / out->slope, (in->offset - out->offset) / out->slope};
}

}  // namespace kiv
