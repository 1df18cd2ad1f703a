#include "kiv/engine/core/math/double_text_reach.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

// The number a display text writes and the unit of its last digit, as doubles; none for a text
// that writes no plain number.
struct ShownDouble {
  double value;
  double unit;
};

std::optional<ShownDouble> shown_double(std::string_view text, const EngineConfig& config) {
  if (text.starts_with("\u2248 ")) text.remove_prefix(std::string_view("\u2248 ").size());
  // Room for every digit a double's text writes, on the stack.
  char plain[64];
  size_t length = 0;
  int places = 0;
  bool point = false;
  int exponent = 0;
  const std::string_view thousands = config.thousands_separator;
  const std::string_view decimal = config.decimal_separator;
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (length + rest.size() >= sizeof plain) return std::nullopt;
    if (!thousands.empty() && thousands != decimal && rest.starts_with(thousands)) {
      at += thousands.size();
    } else if (!point && !decimal.empty() && rest.starts_with(decimal)) {
      point = true;
      plain[length++] = '.';
      at += decimal.size();
    } else if (text[at] == 'e') {
      const std::string_view digits = rest.substr(1);
      if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ptr !=
          digits.data() + digits.size())
        return std::nullopt;
      rest.copy(plain + length, rest.size());
      length += rest.size();
      break;
    } else if ((text[at] >= '0' && text[at] <= '9') || (text[at] == '-' && length == 0)) {
      if (point && text[at] != '-') ++places;
      plain[length++] = text[at++];
    } else {
      return std::nullopt;
    }
  }
  const std::optional<double> value = parse_double(std::string_view(plain, length));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return ShownDouble{*value, std::pow(10.0, exponent - places)};
}

}  // namespace

DoubleTextReach double_text_reach(const FloatBall& x, std::string_view text, const EngineConfig& config) {
  constexpr double kWholeDoublesEnd = 0x1p53;
  if (!std::isfinite(x.value) || x.is_wide()) return {};
  if (std::fabs(x.value) >= kWholeDoublesEnd && text.find('e') == std::string_view::npos) return {};
  const std::optional<ShownDouble> shown = shown_double(text, config);
  if (!shown) return {};
  const double scale = std::max(std::fabs(x.value), std::fabs(shown->value));
  const double rounding = 8 * scale * 0x1p-52;
  const double apart = std::fabs(x.value - shown->value) - std::fabs(x.tail());
  const double reach = std::fabs(x.value - shown->value) + std::fabs(x.tail()) + x.radius() + rounding;
  // The double nearest the written number lies within a unit of its last place of it.
  return {reach<0.49 * shown->unit, apart> x.radius() + 2 * rounding};
}

}  // namespace kiv
