#include "kiv/engine/parser/line_rest.h"

#include <string>

#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// The line's text from code point `from` up to code point `to`, without trailing white space.
std::string source_between(std::string_view raw, size_t from, size_t to) {
  const std::u32string chars = decode_utf8(raw);
  to = std::min(to, chars.size());
  from = std::min(from, to);
  const std::string text = encode_utf8(std::u32string_view(chars).substr(from, to - from));
  return std::string(unicode_trim(text));
}

// A point or comma with a number right after it ("1.234,567", "- 0 . 0 01") separates digits the
// line could not join: maths, not the end of a sentence.
bool separator_before_number(const Parser& p) {
  const Token& token = p.current();
  if (!is_punct(token, U',') && !is_punct(token, U'.')) return false;
  const Token& next = p.peek(1);
  return next.kind.is<TokenKind::Number>() || next.kind.is<TokenKind::BigNumber>();
}

// A unit word that goes on from descriptive words ("3 apples last week"), that
// follows a name without scaling it ("precio y cantidad"), or that begins an elided word ("3 litres
// d'eau"), is prose too.
bool unit_in_prose(const Parser& p) {
  const Token& unit = p.current();
  if (!unit.kind.is<TokenKind::Unit>() || p.pos == 0) return false;
  const Token& before = p.at(p.pos - 1);
  const Token& next = p.peek(1);
  return p.prose_end == p.pos || before.kind.is<TokenKind::Identifier>() || is_bound_word(p, before) ||
         (is_operator(next, U'\'') && next.start == unit.end);
}

// Signs that make an unread part maths wherever they stand in it: a number, a date, time or dice,
// an operator or percent sign (the apostrophe of prose aside), a currency sign, a bracket, or a
// conversion.
bool holds_maths(const Token& token) {
  if (is_operator(token, U'\'')) return false;
  if (is_keyword(token, KeywordCode::In) || is_keyword(token, KeywordCode::To)) return true;
  return !token.kind.is<TokenKind::Unit>() && is_maths_token(token);
}

}  // namespace

LineRest line_rest(const Parser& p, std::string_view raw) {
  LineRest rest;
  if (p.unknown_unit) rest.error = EvalError::UnknownUnit{*p.unknown_unit};
  size_t from = std::min(p.pos, p.size());
  size_t to = from;
  while (to < p.size() && !is_eof(p.at(to)) && !p.at(to).kind.is<TokenKind::Comment>()) ++to;
  // Words passed over right before the stop, after the last value, are note text as well.
  const bool prose_before = p.prose_end == from && p.prose_start < from;
  if (from == to) {
    if (prose_before) {
      rest.note_from = p.prose_start;
      rest.note_to = from;
    }
    return rest;
  }
  // Stray characters passed over right before the stop belong to what was not read ("5\2").
  while (from > 0 && p.at(from - 1).kind.is<TokenKind::Note>()) --from;
  rest.note_from = prose_before ? std::min(from, p.prose_start) : from;
  rest.note_to = to;
  if (rest.error) return rest;
  bool maths = (is_maths_token(p.at(p.pos)) || separator_before_number(p)) && !unit_in_prose(p);
  for (size_t i = from; i < to && !maths; ++i) maths = holds_maths(p.at(i));
  if (maths) {
    const uint64_t end = to < p.size() ? p.at(to).start : p.at(to - 1).end;
    rest.error = EvalError::syntax("Could not read '" + source_between(raw, p.at(from).start, end) + "'");
  }
  return rest;
}

}  // namespace kiv
