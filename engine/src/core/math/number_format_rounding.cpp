#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// A value within this distance of n + 0.5 counts as a tie when rounding half to even.
constexpr double kHalfEvenTieTolerance = 1e-12;

// The integer part of f as a signed 64-bit integer, saturating at the ends of the range.
int64_t saturating_i64(double f) {
  if (std::isnan(f)) return 0;
  if (f >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (f < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(f);
}

double round_half_even(double y) {
  const double f = std::floor(y);
  if (std::fabs(y - f - 0.5) < kHalfEvenTieTolerance) {
    return saturating_i64(f) % 2 == 0 ? f : f + 1;
  }
  return std::round(y);
}

double round_by_rule(double y, RoundingRule rule) {
  switch (rule) {
    case RoundingRule::Ceil: return std::ceil(y);
    case RoundingRule::Floor: return std::floor(y);
    case RoundingRule::Trunc: return std::trunc(y);
    case RoundingRule::HalfEven: return round_half_even(y);
    case RoundingRule::HalfUp: break;
  }
  return std::round(y);
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

RoundingRule rounding_rule_of(const EngineConfig& config) {
  // The default spelling is told without folding the case, as every float shown asks.
  if (config.rounding_mode == "HalfUp") return RoundingRule::HalfUp;
  const std::string mode = unicode_lower(config.rounding_mode);
  if (mode == "ceil") return RoundingRule::Ceil;
  if (mode == "floor") return RoundingRule::Floor;
  if (mode == "trunc") return RoundingRule::Trunc;
  if (mode == "halfeven" || mode == "half_even") return RoundingRule::HalfEven;
  return RoundingRule::HalfUp;
}

double round_to_config(double x, const EngineConfig& config) {
  if (!std::isfinite(x)) return x;
  const unsigned places = display_places(config);
  // Scaling a value that is already exact at the places could only perturb it: above 2^53 the
  // scaled product is inexact, and near the top of the range it overflows.
  if (has_at_most_decimals(x, places)) return x;
  const double scale = power_of_ten(places);
  return round_by_rule(x * scale, rounding_rule_of(config)) / scale;
}

double radians_to_angle_unit(double radians, const EngineConfig& config) {
  if (ascii_equal_ignoring_case(config.angle_unit, "rad")) return radians;
  return radians * kDisplayDegreesPerRadian;
}

}  // namespace kiv
