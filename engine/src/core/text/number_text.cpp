#include "core/text/number_text.h"

#include <charconv>
#include <cmath>

namespace kiv {

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negate = false;
  if (text.front() == '+' || text.front() == '-') {
    negate = text.front() == '-';
    text.remove_prefix(1);
    // from_chars takes no sign of its own after ours.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value unchanged on range errors: decide between overflow and underflow
    // by the exponent that was written.
    auto e = text.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    if (!tiny) {
      // A mantissa of zeros with a large exponent is zero, not infinity.
      bool all_zero = text.substr(0, e).find_first_not_of("0.") == std::string_view::npos;
      value = all_zero ? 0.0 : HUGE_VAL;
    } else {
      value = 0.0;
    }
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negate ? -value : value;
}

std::string shortest_double_text(double value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, ptr);
}

}  // namespace kiv
