#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// What `Tokenizer::at` answers past the end of the line: no code point, so no class test accepts it.
inline constexpr char32_t kPastEnd = 0xFFFFFFFF;

// The working state of one tokenize_line call. Positions are indices into `chars`, the line's code
// points, which are the token positions.
struct Tokenizer {
  std::u32string_view chars;
  std::string_view line;  // the line's bytes: for an ASCII line, byte i is code point i
  bool ascii = false;     // every byte of the line is ASCII
  const UnitRegistry& units;
  std::span<const std::string> extra_unit_words;
  size_t pos = 0;
  size_t bracket_depth = 0;  // open minus closed brackets, never below 0
  bool saw_word = false;     // a word was scanned: only words give the post passes work
  // Where the line's last ":" stands, found at the first "?" (a line of "?" asks at each one).
  std::optional<size_t> last_colon = std::nullopt;
  std::vector<Token> tokens = {};

  char32_t at(size_t index) const { return index < chars.size() ? chars[index] : kPastEnd; }
  bool at_end() const { return pos >= chars.size(); }
  std::string text_between(size_t from, size_t to) const;
  // Appends the code points from `from` to `to` to `out` as UTF-8. Most tokens' texts are written
  // so: an ASCII line's bytes are appended as they are, inline.
  void append_text_between(std::string& out, size_t from, size_t to) const {
    if (ascii) {
      out.append(line.data() + from, to - from);
    } else {
      append_encoded_between(out, from, to);
    }
  }
  // The same for a line beyond ASCII: each code point is encoded.
  void append_encoded_between(std::string& out, size_t from, size_t to) const;

  // Appends a token; `kind` is a TokenKind or one of its kinds, made in place in the list.
  template <class Kind>
  void add_token(std::string text, Kind&& kind, size_t start, size_t end) {
    tokens.emplace_back(std::move(text), std::forward<Kind>(kind), start, end);
  }
  // Appends a token whose span covers its text: `end` is `start` plus the code points of `text`.
  template <class Kind>
  void add_token(std::string text, Kind&& kind, size_t start) {
    const size_t end = start + code_point_count(text);
    add_token(std::move(text), std::forward<Kind>(kind), start, end);
  }
  // Appends the token of the code points from `from` to `to` as written. Each code point is written
  // as one (a bad byte sequence as U+FFFD), so its span covers its text. The text is written in
  // the token's own string.
  template <class Kind>
  Token& add_token_between(size_t from, size_t to, Kind&& kind) {
    Token& token = tokens.emplace_back(std::string(), std::forward<Kind>(kind), from, to);
    append_text_between(token.text, from, to);
    return token;
  }
};

// Each scanner starts at `pos` (the token's start) and appends its token. The ones that answer
// false leave `pos` and the list unchanged when they do not apply; the others always consume at
// least one code point.
bool scan_date(Tokenizer& t);
bool scan_clock_time(Tokenizer& t);
bool scan_dice(Tokenizer& t);
// The error of a literal that is no number, else the number is appended.
std::optional<EvalError> scan_number(Tokenizer& t);
// A vulgar fraction standing alone ("½"): the number it is.
void scan_vulgar_fraction(Tokenizer& t);
void scan_word(Tokenizer& t);
void scan_quoted_text(Tokenizer& t);
// Currency signs, operators, punctuation, "?" and every character no other rule takes.
void scan_symbol(Tokenizer& t);

// After the scan: operator words that follow a number and name a unit become units ("100 sar"),
// and a number or clock time followed by "am"/"pm" becomes one time ("3 pm").
void turn_operator_words_into_units(std::vector<Token>& tokens, const UnitRegistry& units);
void join_am_pm_times(std::vector<Token>& tokens);

}  // namespace kiv
