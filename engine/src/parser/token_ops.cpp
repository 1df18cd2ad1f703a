/*
 * Tests and small consuming steps on tokens, shared by the parser's statement and expression
 * forms. The match helpers and take_whole_number move the parser on, and only when they succeed,
 * so a caller can try one form after another without rewinding. The remaining helpers just look at
 * a token, a number or a word. Both number payloads, a double and a GMP integer, are brought down
 * to 64 bits here, each by its own rule: saturating_count clamps, big_count refuses.
 */
#include "kiv/engine/parser/token_ops.h"

#include <cmath>

#include "kiv/engine/lexer/char_classes.h"

namespace kiv {

bool match_keyword(Parser& p, KeywordCode code) {
  if (!is_keyword(p.current(), code)) return false;
  p.consume();
  return true;
}

bool match_percent_sign(Parser& p) {
  if (!is_operator(p.current(), U'%')) return false;
  p.consume();
  return true;
}

bool match_punct(Parser& p, char32_t mark) {
  if (!is_punct(p.current(), mark)) return false;
  p.consume();
  return true;
}

Token clone_token(const Token& token) {
  return Token{token.text, token.kind, token.start, token.end};
}

// The negated comparison also catches NaN, which compares false with everything. The upper bound
// is 2^64, which a double holds exactly, and it is tested before the cast because casting an
// out-of-range double is undefined. So 2.9 gives 2 and 1e30 gives UINT64_MAX.
uint64_t saturating_count(double value) {
  if (!(value > 0)) return 0;
  if (value >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(value);
}

std::optional<uint64_t> big_count(const mpz_class& value) {
  static_assert(sizeof(unsigned long) == sizeof(uint64_t), "GMP's unsigned long must hold 64 bits");
  // The fit is tested before get_ui, which would return just the low bits of a larger value.
  if (sgn(value) < 0 || mpz_fits_ulong_p(value.get_mpz_t()) == 0) return std::nullopt;
  return static_cast<uint64_t>(value.get_ui());
}

// "total 3" yields 3 and moves on; "total 2.5" yields nothing and leaves the number unread, so the
// caller still sees a token there and can read the line another way.
std::optional<uint64_t> take_whole_number(Parser& p) {
  const TokenKind& kind = p.current().kind;
  std::optional<uint64_t> count;
  if (const auto* number = kind.get_if<TokenKind::Number>()) {
    if (number->value > 0 && std::trunc(number->value) == number->value)
      count = saturating_count(number->value);
  } else if (const auto* big = kind.get_if<TokenKind::BigNumber>()) {
    count = big_count(big->value);
  }
  if (count) p.consume();
  return count;
}

uint8_t peek_binding_sign(const Parser& p, uint8_t colon) {
  const Token& next = p.peek(1);
  if (is_punct(next, U':')) return colon;
  if (is_punct(next, U'=')) return 1;
  return 0;
}

bool can_start_operand(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Number:
    case TokenKind::Tag::BigNumber:
    case TokenKind::Tag::Currency:
    case TokenKind::Tag::Identifier:
    case TokenKind::Tag::Date:
    case TokenKind::Tag::Time: return true;
    case TokenKind::Tag::Keyword:
      switch (token.kind.as<TokenKind::Keyword>().code) {
        case KeywordCode::Prev:
        case KeywordCode::Line:
        case KeywordCode::Today:
        case KeywordCode::Now:
        case KeywordCode::Tomorrow:
        case KeywordCode::Yesterday:
        case KeywordCode::Not: return true;
        default: return false;
      }
    case TokenKind::Tag::Operator:
      return is_operator(token, U'+') || is_operator(token, U'-') || is_operator(token, U'~') ||
             is_operator(token, kSquareRoot);
    case TokenKind::Tag::Punctuation: return is_punct(token, U'(');
    default: return false;
  }
}

bool is_maths_token(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Number:
    case TokenKind::Tag::BigNumber:
    case TokenKind::Tag::Date:
    case TokenKind::Tag::Time:
    case TokenKind::Tag::Dice:
    case TokenKind::Tag::Currency:
    case TokenKind::Tag::Unit:
    case TokenKind::Tag::Operator:
    case TokenKind::Tag::OperatorText: return true;
    case TokenKind::Tag::Punctuation: {
      const char32_t mark = token.kind.as<TokenKind::Punctuation>().mark;
      return mark == U'(' || mark == U')' || mark == U'[' || mark == U']' || mark == U'{' || mark == U'}';
    }
    default: return false;
  }
}

// The keyword code covers other spellings too, so the text itself is compared, in lower case:
// "MIN" passes.
bool is_min_written(const Token& token) {
  return is_keyword(token, KeywordCode::Min) && ascii_lower(token.text) == "min";
}

bool is_value_keyword(const Token& token) {
  const auto* keyword = token.kind.get_if<TokenKind::Keyword>();
  if (!keyword) return false;
  switch (keyword->code) {
    case KeywordCode::Total:
    case KeywordCode::Sum:
    case KeywordCode::Average:
    case KeywordCode::GrandTotal:
    case KeywordCode::Min:
    case KeywordCode::Max:
    case KeywordCode::Median:
    case KeywordCode::Count:
    case KeywordCode::Prev: return true;
    default: return false;
  }
}

bool closes_postfix_form(const Token& token) {
  if (is_punct(token, U']') || is_operator(token, U'!')) return true;
  const auto* sign = token.kind.get_if<TokenKind::Operator>();
  return sign && is_superscript_power(sign->op);
}

std::optional<uint64_t> line_reference(std::string_view lower) {
  std::string_view digits;
  // A bare "line" is too short for this branch and falls to the next one, where "ine" fails as
  // digits.
  if (lower.starts_with("line") && lower.size() > 4) {
    digits = lower.substr(4);
  } else if (lower.starts_with("l") && lower.size() > 1) {
    digits = lower.substr(1);
  } else {
    return std::nullopt;
  }
  uint64_t line = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so that the number cannot wrap round to a wrong line. With
    // 1844674407370955161 read so far, a next digit 5 still fits and gives UINT64_MAX, while a 6
    // is refused.
    if (line > (UINT64_MAX - digit) / 10) return std::nullopt;
    line = line * 10 + digit;
  }
  if (line == 0) return std::nullopt;
  return line;
}

}  // namespace kiv
