#include "kiv/engine/lexer/char_classes.h"

#include <unicode/uchar.h>

namespace kiv {

namespace {

// Decimal digits, letter numbers (Roman numerals) and other numbers (superscripts, fractions).
bool is_unicode_numeric(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return true;
    default: return false;
  }
}

}  // namespace

bool is_unicode_alphabetic(char32_t c) {
  return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

int non_ascii_digit_value(char32_t c) {
  if (c > 0x10FFFF) return -1;
  return static_cast<int>(u_charDigitValue(static_cast<UChar32>(c)));
}

bool classify_non_ascii_word_char(char32_t c) {
  if (c == kDegree || is_superscript_power(c)) return true;
  if (c >= 0x00AA && is_unicode_alphabetic(c)) return true;
  return c >= kSuperscriptTwo && c <= 0x10FFFF && is_unicode_numeric(c);
}

}  // namespace kiv
