#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv::wire {

// The category word of a highlight span ("number", "unit", …). A long sheet's answer holds a few
// spans a line, all of them using the same few words: each word is held once for the process and a
// span holds its number among the words held, not a text of its own (a number of 32 bits makes a
// span twelve bytes, where a pointer made it sixteen). On the wire it is a text.
class SpanCategory {
 public:
  constexpr SpanCategory() = default;
  SpanCategory(std::string_view word) : word_(held(word)) {}                       // NOLINT: as a text
  SpanCategory(const char* word) : SpanCategory(std::string_view(word)) {}         // NOLINT
  SpanCategory(const std::string& word) : SpanCategory(std::string_view(word)) {}  // NOLINT

  const std::string& text() const { return word_ ? held_word(word_) : empty(); }
  operator const std::string&() const { return text(); }  // NOLINT: as a text
  operator std::string_view() const { return text(); }    // NOLINT

  // Each word is held once: two categories are the same word when they hold the same number.
  friend bool operator==(const SpanCategory& a, const SpanCategory& b) { return a.word_ == b.word_; }
  friend bool operator==(const SpanCategory& a, std::string_view b) { return a.text() == b; }
  friend bool operator==(const SpanCategory& a, const std::string& b) { return a.text() == b; }
  friend bool operator==(const SpanCategory& a, const char* b) { return a.text() == b; }

 private:
  static const std::string& empty();
  // The number of the process's one copy of the word (0: the empty word).
  static uint32_t held(std::string_view word);
  static const std::string& held_word(uint32_t number);

  uint32_t word_ = 0;  // 0: the empty word
};

}  // namespace kiv::wire
