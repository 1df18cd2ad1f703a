#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kiv {

// Token positions count Unicode code points of the raw line, so the tokenizer works on the line
// decoded into code points. A byte sequence that is no valid UTF-8 decodes to U+FFFD, one per
// maximal bad subsequence, so every input decodes to something.
std::u32string decode_utf8(std::string_view text);
// The same code points written to `out`, which has room for `text.size()` of them (a code point
// takes at least one byte): how many were written, and whether every byte was ASCII (then code
// point i is byte i).
struct DecodedCount {
  size_t code_points = 0;
  bool ascii = false;
};
DecodedCount decode_utf8_to(std::string_view text, char32_t* out);

// The UTF-8 text of code points; a value that is no Unicode scalar is written as U+FFFD.
std::string encode_utf8(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t code_point);

// The number of code points decode_utf8 would give.
size_t code_point_count(std::string_view text);

}  // namespace kiv
