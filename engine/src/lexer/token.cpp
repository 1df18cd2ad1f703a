/*
 * Compares token kinds by value and maps a kind's tag to its highlight word. Equality goes through
 * the tag first and then through one payload_eq overload per kind, so a new kind needs an overload
 * here and a word at its tag's place in the table.
 */
#include "kiv/engine/lexer/token.h"

#include <array>

namespace kiv {

namespace {

// Indexed by TokenKind::Tag; the words are a contract with the application.
constexpr std::array<std::string_view, 16> kCategoryWords = {
    "number",      "number",  "currency", "identifier", "keyword", "unit",   "operator", "operator",
    "punctuation", "comment", "note",     "date",       "time",    "string", "dice",     "eof",
};

// Plain double equality: 0.0 equals -0.0.
bool payload_eq(const TokenKind::Number& a, const TokenKind::Number& b) {
  return a.value == b.value;
}
bool payload_eq(const TokenKind::BigNumber& a, const TokenKind::BigNumber& b) {
  return a.value == b.value;
}
bool payload_eq(const TokenKind::Currency& a, const TokenKind::Currency& b) {
  return a.sign == b.sign;
}
bool payload_eq(const TokenKind::Identifier& a, const TokenKind::Identifier& b) {
  return a.name == b.name;
}
bool payload_eq(const TokenKind::Keyword& a, const TokenKind::Keyword& b) {
  return a.code == b.code;
}
// Names are compared as written, so two spellings of one unit differ.
bool payload_eq(const TokenKind::Unit& a, const TokenKind::Unit& b) {
  return a.name == b.name;
}
bool payload_eq(const TokenKind::Operator& a, const TokenKind::Operator& b) {
  return a.op == b.op;
}
bool payload_eq(const TokenKind::OperatorText& a, const TokenKind::OperatorText& b) {
  return a.op == b.op;
}
bool payload_eq(const TokenKind::Punctuation& a, const TokenKind::Punctuation& b) {
  return a.mark == b.mark;
}
bool payload_eq(const TokenKind::Comment& a, const TokenKind::Comment& b) {
  return a.text == b.text;
}
bool payload_eq(const TokenKind::Note& a, const TokenKind::Note& b) {
  return a.text == b.text;
}
bool payload_eq(const TokenKind::Date& a, const TokenKind::Date& b) {
  return a.days == b.days;
}
bool payload_eq(const TokenKind::Time& a, const TokenKind::Time& b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}
bool payload_eq(const TokenKind::Text& a, const TokenKind::Text& b) {
  return a.content == b.content;
}
// An absent count differs from a present one: "d20" and "1d20" are unequal.
bool payload_eq(const TokenKind::Dice& a, const TokenKind::Dice& b) {
  return a.sides == b.sides && a.count == b.count;
}
// There is no payload to compare, but std::visit needs an overload for every alternative to
// compile.
bool payload_eq(const TokenKind::Eof&, const TokenKind::Eof&) {
  return true;
}

}  // namespace

// A Number and a BigNumber are unequal even when their values match, since their tags differ.
bool token_kind_eq(const TokenKind& a, const TokenKind& b) {
  if (a.tag() != b.tag()) return false;
  return std::visit(
      [&](const auto& left) {
        using Payload = std::decay_t<decltype(left)>;
        // The tag check above guarantees that `b` holds this type; otherwise std::get would throw.
        return payload_eq(left, b.as<Payload>());
      },
      a.data());
}

// The lookup is unchecked, so `tag` must be a declared one: Eof is 15, the last entry.
std::string_view token_category_word(TokenKind::Tag tag) {
  return kCategoryWords[static_cast<size_t>(tag)];
}

}  // namespace kiv
