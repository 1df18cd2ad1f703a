#include <cmath>

#include "kiv/engine/lexer/tokenizer_state.h"

namespace kiv {

namespace {

bool is_operator_word(KeywordCode code) {
  return code == KeywordCode::Xor || (code >= KeywordCode::Shl && code <= KeywordCode::Sar);
}

bool is_number(const Token& token) {
  return token.kind.is<TokenKind::Number>() || token.kind.is<TokenKind::BigNumber>();
}

// What may follow a shift or logic word that is meant as an operator: an operand.
bool starts_operand(const Token& token) {
  if (is_number(token) || token.kind.is<TokenKind::Identifier>() || token.kind.is<TokenKind::Unit>())
    return true;
  const auto* punctuation = token.kind.get_if<TokenKind::Punctuation>();
  return punctuation != nullptr && punctuation->mark == U'(';
}

bool is_am_pm(const Token& token) {
  if (!token.kind.is<TokenKind::Identifier>() || token.text.size() != 2) return false;
  const char first = static_cast<char>(token.text[0] | 0x20);
  const char second = static_cast<char>(token.text[1] | 0x20);
  return (first == 'a' || first == 'p') && second == 'm';
}

// The clock time of a token that an am/pm word may follow: a whole number 1 to 12 or a time whose
// hour is 1 to 12.
std::optional<TokenKind::Time> twelve_hour_time(const Token& token) {
  if (const auto* number = token.kind.get_if<TokenKind::Number>()) {
    const double value = number->value;
    if (value >= 1 && value <= 12 && std::floor(value) == value)
      return TokenKind::Time{static_cast<uint32_t>(value), 0, 0};
    return std::nullopt;
  }
  if (const auto* time = token.kind.get_if<TokenKind::Time>()) {
    if (time->hour >= 1 && time->hour <= 12) return *time;
  }
  return std::nullopt;
}

Token join_time(const Token& first, TokenKind::Time time, const Token& am_pm) {
  const bool pm = (am_pm.text[0] | 0x20) == 'p';
  time.hour = time.hour % 12 + (pm ? 12 : 0);
  return Token{first.text + " " + am_pm.text, TokenKind(time), first.start, am_pm.end};
}

}  // namespace

void turn_operator_words_into_units(std::vector<Token>& tokens, const UnitRegistry& units) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    const auto* keyword = tokens[i].kind.get_if<TokenKind::Keyword>();
    if (keyword == nullptr || !is_operator_word(keyword->code) || !is_number(tokens[i - 1])) continue;
    if (i + 1 < tokens.size() && starts_operand(tokens[i + 1])) continue;
    if (find_unit(units, tokens[i].text) != nullptr) tokens[i].kind = TokenKind::Unit{tokens[i].text};
  }
}

void join_am_pm_times(std::vector<Token>& tokens) {
  // In place: the first `kept` tokens are the result so far, and a joined word is dropped.
  size_t kept = 0;
  bool last_was_joined = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (kept > 0 && !last_was_joined && is_am_pm(tokens[i])) {
      if (auto time = twelve_hour_time(tokens[kept - 1])) {
        tokens[kept - 1] = join_time(tokens[kept - 1], *time, tokens[i]);
        last_was_joined = true;
        continue;
      }
    }
    if (kept != i) tokens[kept] = std::move(tokens[i]);
    ++kept;
    last_was_joined = false;
  }
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
}

}  // namespace kiv
