#include "kiv/engine/lexer/tokenizer.h"

#include <algorithm>
#include <array>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer_state.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

std::string Tokenizer::text_between(size_t from, size_t to) const {
  if (ascii) return std::string(line.substr(from, to - from));
  return encode_utf8(chars.substr(from, to - from));
}

Token Tokenizer::make_token(std::string text, TokenKind kind, size_t start) const {
  const size_t length = code_point_count(text);
  return Token{std::move(text), std::move(kind), start, start + length};
}

Token Tokenizer::token_between(size_t from, size_t to, TokenKind kind) const {
  return Token{text_between(from, to), std::move(kind), from, to};
}

std::string take_rest_of_line(Tokenizer& t) {
  std::string rest = t.text_between(t.pos, t.chars.size());
  t.pos = t.chars.size();
  return rest;
}

namespace {

std::optional<size_t> find_last_colon(std::u32string_view chars) {
  size_t found = chars.rfind(U':');
  if (found == std::u32string_view::npos) return std::nullopt;
  return found;
}

bool starts_comment(const Tokenizer& t) {
  return t.at(t.pos) == U'#' || (t.at(t.pos) == U'/' && t.at(t.pos + 1) == U'/');
}

Token scan_comment(Tokenizer& t) {
  const size_t start = t.pos;
  std::string rest = take_rest_of_line(t);
  return t.token_between(start, t.pos, TokenKind::Comment{rest});
}

// A date ("2024-01-15"), a clock time ("9:30") and dice ("3d6") each have a "-", ":" or "d" right
// after their first run of digits; every other digit starts a number.
bool may_start_date_time_or_dice(const Tokenizer& t) {
  size_t i = t.pos;
  while (is_ascii_digit(t.at(i))) ++i;
  const char32_t after = t.at(i);
  return after == U'-' || after == U':' || after == U'd' || after == U'D';
}

// A digit starts a date, a clock time, dice or a number, tried in that order.
Result<Token> scan_digit_start(Tokenizer& t) {
  if (!may_start_date_time_or_dice(t)) return scan_number(t);
  if (auto date = scan_date(t)) return std::move(*date);
  if (auto time = scan_clock_time(t)) return std::move(*time);
  if (auto dice = scan_dice(t)) return std::move(*dice);
  return scan_number(t);
}

// "." starts a number before a digit, ".." as a range operator, else it is punctuation.
Result<Token> scan_point(Tokenizer& t) {
  const size_t start = t.pos;
  if (is_ascii_digit(t.at(start + 1))) return scan_number(t);
  if (t.at(start + 1) == U'.') {
    t.pos += 2;
    return Token{"..", TokenKind::OperatorText{".."}, start, start + 2};
  }
  t.pos += 1;
  return Token{".", TokenKind::Punctuation{U'.'}, start, start + 1};
}

bool starts_dice_without_count(const Tokenizer& t) {
  const char32_t c = t.at(t.pos);
  const char32_t next = t.at(t.pos + 1);
  return (c == U'd' || c == U'D') && (next == U'%' || is_ascii_digit(next));
}

Result<Token> scan_token(Tokenizer& t) {
  const char32_t c = t.at(t.pos);
  if (c == U'"') return scan_quoted_text(t);
  if (starts_comment(t)) return scan_comment(t);
  if (is_ascii_digit(c)) return scan_digit_start(t);
  if (starts_dice_without_count(t)) {
    if (auto dice = scan_dice(t)) return std::move(*dice);
  }
  if (c == U'.') return scan_point(t);
  if (starts_word(c)) return scan_word(t);
  return scan_symbol(t);
}

// Room for the tokens of most lines (and their end token), so the list is rarely moved while it
// grows.
constexpr size_t kTokensReserved = 8;

void skip_white_space(Tokenizer& t) {
  while (!t.at_end() && is_unicode_space(t.chars[t.pos])) ++t.pos;
}

bool is_ascii(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lines up to this many bytes are decoded on the stack, longer ones on the heap.
constexpr size_t kCodePointsOnStack = 256;

}  // namespace

Result<std::vector<Token>> tokenize_line(std::string_view line, const UnitRegistry& units,
                                         std::span<const std::string> extra_unit_words) {
  std::array<char32_t, kCodePointsOnStack> stack_chars;
  std::u32string heap_chars;
  char32_t* decoded = stack_chars.data();
  if (line.size() > stack_chars.size()) {
    heap_chars.resize(line.size());
    decoded = heap_chars.data();
  }
  const std::u32string_view chars(decoded, decode_utf8_to(line, decoded));
  Tokenizer t{chars, line, is_ascii(line), units, extra_unit_words, 0, 0, find_last_colon(chars)};
  std::vector<Token> tokens;
  tokens.reserve(kTokensReserved);
  for (skip_white_space(t); !t.at_end(); skip_white_space(t)) {
    Result<Token> token = scan_token(t);
    if (!token.ok()) return token.error();
    tokens.push_back(std::move(token).value());
  }
  // Both passes look for words next to numbers; without a word they leave the list as it is.
  if (t.saw_word) {
    turn_operator_words_into_units(tokens, units);
    join_am_pm_times(tokens);
  }
  const size_t length = t.chars.size();
  tokens.push_back(Token{"", TokenKind::Eof{}, length, length});
  return tokens;
}

}  // namespace kiv
