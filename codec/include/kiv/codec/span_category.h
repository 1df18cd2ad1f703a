#pragma once

#include <string>
#include <string_view>

namespace kiv::wire {

// The category word of a highlight span ("number", "unit", …). A long sheet's answer holds a few
// spans a line, all of them using the same few words: each word is held once for the process and a
// span holds a pointer to it, not a text of its own. On the wire it is a text.
class SpanCategory {
 public:
  constexpr SpanCategory() = default;
  SpanCategory(std::string_view word) : word_(held(word)) {}                       // NOLINT: as a text
  SpanCategory(const char* word) : SpanCategory(std::string_view(word)) {}         // NOLINT
  SpanCategory(const std::string& word) : SpanCategory(std::string_view(word)) {}  // NOLINT

  const std::string& text() const { return word_ ? *word_ : empty(); }
  operator const std::string&() const { return text(); }  // NOLINT: as a text
  operator std::string_view() const { return text(); }    // NOLINT

  friend bool operator==(const SpanCategory& a, const SpanCategory& b) {
    return a.word_ == b.word_ || a.text() == b.text();
  }
  friend bool operator==(const SpanCategory& a, std::string_view b) { return a.text() == b; }
  friend bool operator==(const SpanCategory& a, const std::string& b) { return a.text() == b; }
  friend bool operator==(const SpanCategory& a, const char* b) { return a.text() == b; }

 private:
  static const std::string& empty();
  // The process's one copy of the word.
  static const std::string* held(std::string_view word);

  const std::string* word_ = nullptr;  // none: the empty word
};

}  // namespace kiv::wire
