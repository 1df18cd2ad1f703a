/*
 * Sorts characters beyond ASCII for the lexer, mostly by asking ICU for a category, a property or
 * a digit value. The header's inline tests settle ASCII themselves and come here for the rest. No
 * state is kept, and a value above 0x10FFFF is answered with false, -1 or nullopt.
 */
#include "kiv/engine/lexer/char_classes.h"

#include <unicode/uchar.h>

namespace kiv {

namespace {

// Decimal digits, letter numbers (Roman numerals) and other numbers (superscripts, fractions).
bool is_unicode_numeric(char32_t c) {
  // There is no range check here: the caller has to test c <= 0x10FFFF before this cast to the
  // signed UChar32.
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
  // U+00AA is the first alphabetic character beyond ASCII, so lower ones are spared the ICU
  // lookup.
  if (c >= 0x00AA && is_unicode_alphabetic(c)) return true;
  // The marks written on a letter (Thai tone marks, Arabic vowel signs) belong to its word.
  if (c >= 0x0300 && c <= 0x10FFFF) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK) return true;
  }
  // Lets in decimal digits such as "٣"; "½" and "①" are U_OTHER_NUMBER and stay out of words.
  return c >= kSuperscriptTwo && c <= 0x10FFFF && is_unicode_numeric(c) &&
         u_charType(static_cast<UChar32>(c)) != U_OTHER_NUMBER;
}

std::optional<VulgarFraction> vulgar_fraction(char32_t c) {
  switch (c) {
    case 0x00BC: return VulgarFraction{1, 4};
    case 0x00BD: return VulgarFraction{1, 2};
    case 0x00BE: return VulgarFraction{3, 4};
    case 0x2150: return VulgarFraction{1, 7};
    case 0x2151: return VulgarFraction{1, 9};
    case 0x2152: return VulgarFraction{1, 10};
    case 0x2153: return VulgarFraction{1, 3};
    case 0x2154: return VulgarFraction{2, 3};
    case 0x2155: return VulgarFraction{1, 5};
    case 0x2156: return VulgarFraction{2, 5};
    case 0x2157: return VulgarFraction{3, 5};
    case 0x2158: return VulgarFraction{4, 5};
    case 0x2159: return VulgarFraction{1, 6};
    case 0x215A: return VulgarFraction{5, 6};
    case 0x215B: return VulgarFraction{1, 8};
    case 0x215C: return VulgarFraction{3, 8};
    case 0x215D: return VulgarFraction{5, 8};
    case 0x215E: return VulgarFraction{7, 8};
    // The value is 0, so only nullopt tells that a character is no fraction.
    case 0x2189: return VulgarFraction{0, 3};
    default: return std::nullopt;
  }
}

namespace {

bool is_arrow(char32_t c) {
  return (c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x297F) ||
         (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0xFFE9 && c <= 0xFFEC);
}

}  // namespace

// "½" is U_OTHER_NUMBER too and gives true, so a caller that reads fractions has to try
// vulgar_fraction first.
bool is_unread_maths_sign(char32_t c) {
  if (c < 0x80 || c > 0x10FFFF) return false;
  switch (u_charType(static_cast<UChar32>(c))) {
    // Unicode files some arrows, "→" among them, under mathematical symbols, hence the exception.
    case U_MATH_SYMBOL: return !is_arrow(c);
    case U_OTHER_NUMBER: return !is_superscript_power(c);
    default: return false;
  }
}

}  // namespace kiv
