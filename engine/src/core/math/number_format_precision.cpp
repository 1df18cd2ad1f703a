#include <cmath>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr unsigned kMaxPrecisionPlaces = 65535;

double round_to_places(double x, unsigned places) {
  // As with the settings' rounding: a value exact at the places is left alone, which also keeps
  // the scale from overflowing for large place counts.
  if (has_at_most_decimals(x, places)) return x;
  const double scale = power_of_ten(places);
  const double scaled = x * scale;
  // Past the double range the fixed notation itself rounds the exact value at the places.
  if (!std::isfinite(scaled)) return x;
  return std::round(scaled) / scale;
}

}  // namespace

std::string format_with_precision(double x, unsigned places) {
  if (places > kMaxPrecisionPlaces) throw EnginePanic("Formatting argument out of range");
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (is_display_integer(x)) return format_integer_commas(static_cast<int64_t>(x));
  x = round_to_places(x, places);
  if (is_display_integer(x)) return format_integer_commas(static_cast<int64_t>(x));
  // Past 2^53 only the shortest round-trip digits are the double's own.
  if (std::fabs(x) >= kShortestDigitsLimit) return shortest_whole_grouped(x, ",");
  std::string text = fixed_double_text(x, static_cast<int>(places));
  trim_fraction_zeros(text);
  const size_t point = text.find('.');
  if (point == std::string::npos) return text;
  const auto n = read_i64(std::string_view(text).substr(0, point));
  if (!n) return text;
  const std::string sign = (x < 0 && *n == 0) ? "-" : "";
  return sign + format_integer_commas(*n) + text.substr(point);
}

}  // namespace kiv
