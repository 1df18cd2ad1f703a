#pragma once

#include <optional>

namespace kiv {

// Signs that are operators of their own: the square root of the operand after it, and the powers
// 2 and 3 of the operand before them.
inline constexpr char32_t kSquareRoot = 0x221A;
inline constexpr char32_t kSuperscriptTwo = 0x00B2;
inline constexpr char32_t kSuperscriptThree = 0x00B3;

// The degree sign belongs to words: "°C", "°".
inline constexpr char32_t kDegree = 0x00B0;

inline bool is_superscript_power(char32_t c) {
  return c == kSuperscriptTwo || c == kSuperscriptThree;
}

constexpr bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
// The value of a decimal digit of a script beyond ASCII (Arabic-Indic, Devanagari, full-width, …:
// Unicode's Nd), else -1.
int non_ascii_digit_value(char32_t c);

// The value 0 to 9 of a decimal digit of any script, else -1. ASCII is answered inline.
inline int decimal_digit_value(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c) ? static_cast<int>(c - U'0') : -1;
  return non_ascii_digit_value(c);
}
inline bool is_decimal_digit(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c);
  return non_ascii_digit_value(c) >= 0;
}

// A vulgar fraction character ("½", "⅓", "¾", …) as its numerator and denominator.
struct VulgarFraction {
  int numerator;
  int denominator;
};
std::optional<VulgarFraction> vulgar_fraction(char32_t c);

// A sign of mathematics that no rule of the grammar reads ("¬", "≠", "∞") or a number character
// that is no digit ("⁵", "①", "⅟"): such a sign is maths, never prose to pass over. Arrows are
// prose.
bool is_unread_maths_sign(char32_t c);

constexpr bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Unicode's Alphabetic property.
bool is_unicode_alphabetic(char32_t c);

// classify_word_char for a character beyond ASCII.
bool classify_non_ascii_word_char(char32_t c);

// A character that belongs to a word: a Unicode letter or number, "_", or one of "°", "²", "³".
// The "±" sign is no word character, nor are number characters that are no digit or letter
// ("½", "⁵", "①"), which stand for numbers of their own.
inline bool classify_word_char(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c) || is_ascii_letter(c) || c == U'_';
  return classify_non_ascii_word_char(c);
}

// A character that may start a word: an ASCII letter, "_", "°", or a non-ASCII letter.
inline bool starts_word(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == U'_';
  return c == kDegree || is_unicode_alphabetic(c);
}

}  // namespace kiv
