/*
 * Turns 64-bit integers into text: the grouped forms reduce their input to an unsigned magnitude
 * and a sign flag for format_magnitude_grouped, while ratio_text writes straight into a stack
 * buffer.
 */
#include <charconv>
#include <cstdint>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

namespace kiv {
namespace {

// Masks the two's complement bits, so a negative n reads as unsigned: -1 at width 8 gives 255.
// Widths other than 8, 16 and 32 keep all 64 bits.
uint64_t low_bits_for_width(int64_t n, uint8_t width) {
  const auto bits = static_cast<uint64_t>(n);
  switch (width) {
    case 8: return bits & 0xFFu;
    case 16: return bits & 0xFFFFu;
    case 32: return bits & 0xFFFFFFFFu;
    default: return bits;
  }
}

}  // namespace

std::string format_integer_grouped(int64_t n, const EngineConfig& config) {
  return format_magnitude_grouped(magnitude_of(n), n < 0, config.thousands_separator);
}

std::string format_unsigned_grouped(int64_t n, const EngineConfig& config) {
  return format_magnitude_grouped(low_bits_for_width(n, config.bitwise_width), false,
                                  config.thousands_separator);
}

std::string ratio_text(int64_t numerator, int64_t denominator) {
  constexpr size_t kSide = 24;  // 20 characters at most each side of the slash
  char text[2 * kSide];
  char* end = std::to_chars(text, text + kSide, numerator).ptr;
  *end++ = '/';
  end = std::to_chars(end, text + sizeof text, denominator).ptr;
  // to_chars writes no terminating null, so the end pointer must bound the string.
  return std::string(text, end);
}

// Takes no settings, so the separator stays a comma whatever the configuration: -1234567 gives
// "-1,234,567".
std::string format_integer_commas(int64_t n) {
  return format_magnitude_grouped(magnitude_of(n), n < 0, ",");
}

}  // namespace kiv
