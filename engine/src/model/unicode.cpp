/*
 * Lower-cases and trims UTF-8 text, doing plain ASCII by hand and handing the rest to ICU. Both
 * lower-casing functions scan for a byte of 0x80 or above, which marks a non-ASCII character; the
 * view form calls the string form only when something may change. Trimming tries the ASCII edges
 * first and decodes from the ends only if a non-ASCII byte shows there.
 */
#include "kiv/engine/model/unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace kiv {

std::string unicode_lower(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  std::string out;
  if (ascii) {
    out.assign(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  u.toUTF8String(out);
  return out;
}

std::string_view unicode_lower_view(std::string_view text, std::string& scratch) {
  for (unsigned char c : text) {
    if (c >= 0x80 || (c >= 'A' && c <= 'Z')) {
      // The lower-cased string is complete before it replaces scratch, so text may itself view
      // scratch. The returned view holds only until scratch changes.
      scratch = unicode_lower(text);
      return scratch;
    }
  }
  return text;
}

bool is_non_ascii_unicode_space(char32_t code_point) {
  return u_isUWhiteSpace(static_cast<UChar32>(code_point));
}

std::string_view unicode_trim(std::string_view text) {
  // Most lines start and end with plain ASCII: answer those without decoding.
  size_t first = 0;
  while (first < text.size() && is_ascii_space(static_cast<unsigned char>(text[first]))) ++first;
  size_t last = text.size();
  while (last > first && is_ascii_space(static_cast<unsigned char>(text[last - 1]))) --last;
  // Testing for an empty range first keeps text[first] and text[last - 1] in bounds.
  const bool ascii_edges = (first == last) || (static_cast<unsigned char>(text[first]) < 0x80 &&
                                               static_cast<unsigned char>(text[last - 1]) < 0x80);
  if (ascii_edges) return text.substr(first, last - first);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // Ill-formed UTF-8 gives a negative c and ends the trim, so broken bytes are kept. For the
    // bytes C2 A0 61, start moves to 2 and "a" remains.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(bytes, start, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

}  // namespace kiv
