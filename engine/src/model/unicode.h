#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv {

// Full Unicode lower-casing with the root locale. Used for keywords, names, units, zones and
// setting words, so that every comparison without regard to case agrees.
std::string unicode_lower(std::string_view text);
// The same lower-cased text without a copy where it can: the text itself when lower-casing leaves
// it unchanged (ASCII without capitals), else its lower-cased form written into `scratch`.
std::string_view unicode_lower_view(std::string_view text, std::string& scratch);

// Removes Unicode white space (the White_Space property) from both ends.
std::string_view unicode_trim(std::string_view text);

// ASCII white space as the White_Space property has it: tab to carriage return, and space. Each is
// at most the space, so one bit test of a 64-bit mask answers.
inline bool is_ascii_space(char32_t c) {
  constexpr uint64_t kTabToCarriageReturn = uint64_t{0x1F} << U'\t';
  constexpr uint64_t kSpaceBits = kTabToCarriageReturn | (uint64_t{1} << U' ');
  return c <= U' ' && ((kSpaceBits >> c) & 1) != 0;
}

// True when a code point from U+0080 on has the Unicode White_Space property.
bool is_non_ascii_unicode_space(char32_t code_point);

// True when the code point has the Unicode White_Space property.
inline bool is_unicode_space(char32_t code_point) {
  return code_point < 0x80 ? is_ascii_space(code_point) : is_non_ascii_unicode_space(code_point);
}

}  // namespace kiv
