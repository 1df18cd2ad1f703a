#include "kiv/engine/lexer/tokenizer.h"

#include <array>
#include <string>
#include <string_view>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer_state.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

std::string Tokenizer::text_between(size_t from, size_t to) const {
  if (ascii) return std::string(line.substr(from, to - from));
  return encode_utf8(chars.substr(from, to - from));
}

void Tokenizer::append_encoded_between(std::string& out, size_t from, size_t to) const {
  for (char32_t c : chars.substr(from, to - from)) append_utf8(out, c);
}

namespace {

bool starts_comment(const Tokenizer& t) {
  return t.at(t.pos) == U'#' || (t.at(t.pos) == U'/' && t.at(t.pos + 1) == U'/');
}

// From the marker to the end of the line.
void scan_comment(Tokenizer& t) {
  const size_t start = t.pos;
  t.pos = t.chars.size();
  std::string rest = t.text_between(start, t.pos);
  t.add_token(rest, TokenKind::Comment{rest}, start, t.pos);
}

// A date ("2024-01-15"), a clock time ("9:30") and dice ("3d6") each have a "-", ":" or "d" right
// after their first run of digits; every other digit starts a number.
bool may_start_date_time_or_dice(const Tokenizer& t) {
  size_t i = t.pos;
  while (is_decimal_digit(t.at(i))) ++i;
  const char32_t after = t.at(i);
  return after == U'-' || after == U':' || after == U'd' || after == U'D';
}

// The English suffix of an ordinal written with the ASCII digits [from, to): "st", "nd", "rd" after
// a last digit 1, 2, 3 (but "th" after 11, 12, 13), else "th".
std::string_view ordinal_suffix(const Tokenizer& t, size_t from, size_t to) {
  const char32_t last = t.at(to - 1);
  const bool teen = to - from >= 2 && t.at(to - 2) == U'1';
  if (teen) return "th";
  if (last == U'1') return "st";
  if (last == U'2') return "nd";
  if (last == U'3') return "rd";
  return "th";
}

// "1st", "22nd", "3rd", "11th": an ordinal is one word of prose, not a number with a unit after it.
// Only the suffix that belongs to the number makes one ("1th" stays a number and a word).
bool scan_ordinal_word(Tokenizer& t) {
  const size_t start = t.pos;
  size_t i = start;
  while (is_ascii_digit(t.at(i))) ++i;
  if (i == start || (t.at(i + 2) != kPastEnd && classify_word_char(t.at(i + 2)))) return false;
  const std::string_view suffix = ordinal_suffix(t, start, i);
  for (size_t k = 0; k < 2; ++k) {
    const char32_t c = t.at(i + k);
    if (!is_ascii_letter(c) || static_cast<char>(c | 0x20) != suffix[k]) return false;
  }
  t.pos = i + 2;
  std::string word = t.text_between(start, t.pos);
  t.add_token(word, TokenKind::Identifier{word}, start, t.pos);
  return true;
}

// A digit of any script starts a date, a clock time, dice, an ordinal or a number, tried in that
// order.
std::optional<EvalError> scan_digit_start(Tokenizer& t) {
  if (may_start_date_time_or_dice(t) && (scan_date(t) || scan_clock_time(t) || scan_dice(t))) {
    return std::nullopt;
  }
  if (scan_ordinal_word(t)) return std::nullopt;
  return scan_number(t);
}

// "." starts a number before a digit, ".." as a range operator, else it is punctuation.
std::optional<EvalError> scan_point(Tokenizer& t) {
  const size_t start = t.pos;
  if (is_decimal_digit(t.at(start + 1))) return scan_number(t);
  if (t.at(start + 1) == U'.') {
    t.pos += 2;
    t.add_token("..", TokenKind::OperatorText{".."}, start, start + 2);
    return std::nullopt;
  }
  t.pos += 1;
  t.add_token(".", TokenKind::Punctuation{U'.'}, start, start + 1);
  return std::nullopt;
}

bool starts_dice_without_count(const Tokenizer& t) {
  const char32_t c = t.at(t.pos);
  const char32_t next = t.at(t.pos + 1);
  return (c == U'd' || c == U'D') && (next == U'%' || is_ascii_digit(next));
}

// Appends the token at `pos`; the error of a literal that is no number.
std::optional<EvalError> scan_token(Tokenizer& t) {
  const char32_t c = t.at(t.pos);
  if (c == U'"') {
    scan_quoted_text(t);
  } else if (starts_comment(t)) {
    scan_comment(t);
  } else if (is_decimal_digit(c)) {
    return scan_digit_start(t);
  } else if (starts_dice_without_count(t) && scan_dice(t)) {
    // dice such as "d20"
  } else if (c == U'.') {
    return scan_point(t);
  } else if (starts_word(c)) {
    scan_word(t);
  } else if (vulgar_fraction(c)) {
    scan_vulgar_fraction(t);
  } else {
    scan_symbol(t);
  }
  return std::nullopt;
}

// Room for the tokens of most lines (and their end token), so the list is rarely moved while it
// grows.
constexpr size_t kTokensReserved = 8;

void skip_white_space(Tokenizer& t) {
  const std::u32string_view chars = t.chars;
  size_t pos = t.pos;
  while (pos < chars.size() && is_unicode_space(chars[pos])) ++pos;
  t.pos = pos;
}

// Tokens read between two looks at the cancel mark: a line of a megabyte takes long to read, and a
// superseded evaluation stops reading it.
constexpr size_t kCancelLookTokens = 1024;

// Lines up to this many bytes are decoded on the stack, longer ones on the heap.
constexpr size_t kCodePointsOnStack = 256;

// The list a line's tokens were read from and given back, kept for the next line tokenized on the
// same thread; a list grown past this many tokens is let go rather than kept.
constexpr size_t kSpareTokensMost = 64;
thread_local std::vector<Token> t_spare_tokens;

std::vector<Token> token_list() {
  std::vector<Token> tokens = std::move(t_spare_tokens);  // leaves the spare empty
  if (tokens.capacity() < kTokensReserved) tokens.reserve(kTokensReserved);
  return tokens;
}

}  // namespace

void give_back_tokens(std::vector<Token>&& tokens) noexcept {
  if (tokens.capacity() > kSpareTokensMost || tokens.capacity() <= t_spare_tokens.capacity()) return;
  tokens.clear();
  t_spare_tokens = std::move(tokens);
}

Result<std::vector<Token>> tokenize_line(std::string_view line, const UnitRegistry& units,
                                         std::span<const std::string> extra_unit_words) {
  std::array<char32_t, kCodePointsOnStack> stack_chars;
  std::u32string heap_chars;
  char32_t* decoded = stack_chars.data();
  if (line.size() > stack_chars.size()) {
    heap_chars.resize(line.size());
    decoded = heap_chars.data();
  }
  const DecodedCount count = decode_utf8_to(line, decoded);
  Tokenizer t{.chars = std::u32string_view(decoded, count.code_points),
              .line = line,
              .ascii = count.ascii,
              .units = units,
              .extra_unit_words = extra_unit_words};
  t.tokens = token_list();
  for (size_t read = 1;; ++read) {
    skip_white_space(t);
    if (t.at_end()) break;
    if (read % kCancelLookTokens == 0 && evaluation_cancelled()) return cancelled_error();
    if (const std::optional<EvalError> error = scan_token(t)) return *error;
  }
  // Both passes look for words next to numbers; without a word they leave the list as it is.
  if (t.saw_word) {
    turn_operator_words_into_units(t.tokens, units);
    join_am_pm_times(t.tokens);
  }
  const size_t length = t.chars.size();
  t.add_token("", TokenKind::Eof{}, length, length);
  return std::move(t.tokens);
}

}  // namespace kiv
