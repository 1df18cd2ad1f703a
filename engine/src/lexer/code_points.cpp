#include "kiv/engine/lexer/code_points.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace kiv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_scalar(char32_t c) {
  return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// Calls emit(code point) for each code point of the text.
template <class Emit>
void for_each_code_point(std::string_view text, Emit emit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int64_t>(text.size());
  int64_t index = 0;
  while (index < length) {
    if (bytes[index] < 0x80) {
      emit(static_cast<char32_t>(bytes[index++]));
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, index, length, c);
    emit(c < 0 ? kReplacement : static_cast<char32_t>(c));
  }
}

// Writes the code points of the text's ASCII start, one a byte, and answers how many there are.
// Eight bytes are tested and widened at once while none has its high bit set.
size_t widen_ascii_prefix(std::string_view text, char32_t* out) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t ascii = 0;
  for (; ascii + 8 <= text.size(); ascii += 8) {
    uint64_t block;
    std::memcpy(&block, bytes + ascii, sizeof block);
    if ((block & kHighBits) != 0) break;
#pragma GCC unroll 8
    for (size_t b = 0; b < 8; ++b) out[ascii + b] = bytes[ascii + b];
  }
  for (; ascii < text.size() && bytes[ascii] < 0x80; ++ascii) out[ascii] = bytes[ascii];
  return ascii;
}

}  // namespace

DecodedCount decode_utf8_to(std::string_view text, char32_t* out) {
  // Plain ASCII, the usual case, is one code point a byte; from the first other byte on, decoded.
  const size_t ascii = widen_ascii_prefix(text, out);
  if (ascii == text.size()) return {ascii, true};
  char32_t* next = out + ascii;
  for_each_code_point(text.substr(ascii), [&](char32_t c) { *next++ = c; });
  return {static_cast<size_t>(next - out), false};
}

std::u32string decode_utf8(std::string_view text) {
  // Written in place, then cut to the count.
  std::u32string out(text.size(), U'\0');
  out.resize(decode_utf8_to(text, out.data()).code_points);
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  char32_t c = is_scalar(code_point) ? code_point : kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out(code_points.size(), '\0');
  // Plain ASCII, the usual case, is one byte a code point; from the first other one on, appended.
  size_t ascii = 0;
  while (ascii < code_points.size() && code_points[ascii] < 0x80) {
    out[ascii] = static_cast<char>(code_points[ascii]);
    ++ascii;
  }
  if (ascii == code_points.size()) return out;
  out.resize(ascii);
  for (char32_t c : code_points.substr(ascii)) append_utf8(out, c);
  return out;
}

size_t code_point_count(std::string_view text) {
  // Every byte but a continuation byte starts a code point in valid UTF-8; other text is counted
  // as decode_utf8 counts it.
  size_t count = 0;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      count = 0;
      for_each_code_point(text, [&](char32_t) { ++count; });
      return count;
    }
    ++count;
  }
  return count;
}

}  // namespace kiv
