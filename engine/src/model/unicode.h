#pragma once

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

// True when the code point has the Unicode White_Space property.
bool is_unicode_space(char32_t code_point);

}  // namespace kiv
