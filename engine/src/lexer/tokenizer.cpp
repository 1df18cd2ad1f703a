#include "kiv/engine/lexer/tokenizer.h"

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer_state.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

std::string Tokenizer::text_between(size_t from, size_t to) const {
  return encode_utf8(std::u32string_view(chars).substr(from, to - from));
}

Token Tokenizer::make_token(std::string text, TokenKind kind, size_t start) const {
  const size_t length = code_point_count(text);
  return Token{std::move(text), std::move(kind), start, start + length};
}

std::string take_rest_of_line(Tokenizer& t) {
  std::string rest = t.text_between(t.pos, t.chars.size());
  t.pos = t.chars.size();
  return rest;
}

namespace {

std::optional<size_t> find_last_colon(const std::u32string& chars) {
  size_t found = chars.rfind(U':');
  if (found == std::u32string::npos) return std::nullopt;
  return found;
}

bool starts_comment(const Tokenizer& t) {
  return t.at(t.pos) == U'#' || (t.at(t.pos) == U'/' && t.at(t.pos + 1) == U'/');
}

Token scan_comment(Tokenizer& t) {
  const size_t start = t.pos;
  std::string rest = take_rest_of_line(t);
  return t.make_token(rest, TokenKind::Comment{rest}, start);
}

// A digit starts a date, a clock time, dice or a number, tried in that order.
Result<Token> scan_digit_start(Tokenizer& t) {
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
    return t.make_token("..", TokenKind::OperatorText{".."}, start);
  }
  t.pos += 1;
  return t.make_token(".", TokenKind::Punctuation{U'.'}, start);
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

}  // namespace

Result<std::vector<Token>> tokenize_line(std::string_view line, const UnitRegistry& units,
                                         std::span<const std::string> extra_unit_words) {
  std::u32string chars = decode_utf8(line);
  const std::optional<size_t> last_colon = find_last_colon(chars);
  Tokenizer t{std::move(chars), units, extra_unit_words, 0, 0, last_colon};
  std::vector<Token> tokens;
  tokens.reserve(kTokensReserved);
  for (skip_white_space(t); !t.at_end(); skip_white_space(t)) {
    Result<Token> token = scan_token(t);
    if (!token.ok()) return token.error();
    tokens.push_back(std::move(token).value());
  }
  turn_operator_words_into_units(tokens, units);
  join_am_pm_times(tokens);
  const size_t length = t.chars.size();
  tokens.push_back(Token{"", TokenKind::Eof{}, length, length});
  return tokens;
}

}  // namespace kiv
