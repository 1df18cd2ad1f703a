#include "kiv/engine/core/math/double_text_reach.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

namespace kiv {
namespace {

// The number a display text writes and the unit of its last digit, as doubles (the number within
// a unit or two of a double's last place), and how many digits it writes past the point; none for a
// text that writes no plain number.
struct ShownDouble {
  double value;
  double unit;
  int places;
  bool scientific;
};

// 10^k for a k of either sign, within a unit or two of a double's last place.
double scale_of_ten(int k) {
  const double power = power_of_ten(static_cast<unsigned>(std::abs(k)));
  return k >= 0 ? power : 1 / power;
}

std::optional<ShownDouble> shown_double(std::string_view text, const EngineConfig& config) {
  if (text.starts_with("\u2248 ")) text.remove_prefix(std::string_view("\u2248 ").size());
  // Every digit a double's text writes fits a 64-bit whole number.
  constexpr int kMostDigits = 19;
  const std::string_view thousands = config.thousands_separator;
  const std::string_view decimal = config.decimal_separator;
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  uint64_t digits = 0;
  int written = 0;
  int places = 0;
  bool point = false;
  int exponent = 0;
  bool scientific = false;
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (text[at] >= '0' && text[at] <= '9') {
      if (digits != 0 && ++written > kMostDigits) return std::nullopt;
      if (digits == 0 && text[at] != '0') written = 1;
      digits = digits * 10 + static_cast<uint64_t>(text[at] - '0');
      if (point) ++places;
      ++at;
    } else if (!thousands.empty() && thousands != decimal && !point && rest.starts_with(thousands)) {
      at += thousands.size();
    } else if (!point && !decimal.empty() && rest.starts_with(decimal)) {
      point = true;
      at += decimal.size();
    } else if (text[at] == 'e') {
      const char* const end = text.data() + text.size();
      if (std::from_chars(rest.data() + 1, end, exponent).ptr != end) return std::nullopt;
      scientific = true;
      break;
    } else {
      return std::nullopt;
    }
  }
  const int power = exponent - places;
  if (std::abs(power) > 300) return std::nullopt;
  const double whole = power_of_ten(static_cast<unsigned>(std::abs(power)));
  const double unit = power >= 0 ? whole : 1 / whole;
  const double magnitude =
      power >= 0 ? static_cast<double>(digits) * whole : static_cast<double>(digits) / whole;
  return ShownDouble{negative ? -magnitude : magnitude, unit, places, scientific};
}

}  // namespace

DoubleTextReach double_text_reach(const FloatBall& x, std::string_view text, const EngineConfig& config,
                                  bool every_place) {
  constexpr double kWholeDoublesEnd = 0x1p53;
  if (!std::isfinite(x.value()) || x.is_wide()) return {};
  if (std::fabs(x.value()) >= kWholeDoublesEnd && text.find('e') == std::string_view::npos) return {};
  // Within half a unit every point rounds to the text only by a rule to the nearest.
  const RoundingRule rule = rounding_rule_of(config);
  if (rule != RoundingRule::HalfUp && rule != RoundingRule::HalfEven) return {};
  std::optional<ShownDouble> shown = shown_double(text, config);
  if (!shown) return {};
  // A text that drops trailing zeros stands for its number at every place.
  const int places = static_cast<int>(display_places(config));
  if (every_place && !shown->scientific && shown->places < places) shown->unit = scale_of_ten(-places);
  const double scale = std::max(std::fabs(x.value()), std::fabs(shown->value));
  const double rounding = 8 * scale * 0x1p-52;
  const double tail = std::fabs(x.tail());
  const double apart = std::fabs(x.value() - shown->value) - tail;
  const double reach = std::fabs(x.value() - shown->value) + tail + x.radius() + rounding;
  // The double nearest the written number lies within a unit of its last place of it.
  return {reach<0.49 * shown->unit, apart> x.radius() + 2 * rounding};
}

}  // namespace kiv
