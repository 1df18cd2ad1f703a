#pragma once

namespace kiv {

// Signs that are operators of their own: the square root of the operand after it, and the powers
// 2 and 3 of the operand before them.
inline constexpr char32_t kSquareRoot = 0x221A;
inline constexpr char32_t kSuperscriptTwo = 0x00B2;
inline constexpr char32_t kSuperscriptThree = 0x00B3;

inline bool is_superscript_power(char32_t c) {
  return c == kSuperscriptTwo || c == kSuperscriptThree;
}

inline bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
inline bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Unicode's Alphabetic property.
bool is_unicode_alphabetic(char32_t c);

// A character that belongs to a word: a Unicode letter or number, "_", or one of "°", "²", "³".
// The "±" sign is no word character.
bool classify_word_char(char32_t c);

// A character that may start a word: an ASCII letter, "_", "°", or a non-ASCII letter.
bool starts_word(char32_t c);

}  // namespace kiv
