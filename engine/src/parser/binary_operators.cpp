#include "kiv/engine/parser/binary_operators.h"

#include <array>
#include <limits>
#include <string_view>
#include <type_traits>

#include "kiv/engine/parser/parser.h"

namespace kiv {

namespace {

// How a row's token is spelled: an operator character, a two-character operator, a keyword, or a
// word that is no keyword.
struct OperatorRow {
  enum class Form : uint8_t { Char, Text, Keyword, Word } form;
  char32_t ch;
  std::string_view text;
  KeywordCode keyword;
  BinaryOp op;
  uint8_t precedence;
};

constexpr OperatorRow chr(char32_t c, BinaryOp op, uint8_t precedence) {
  return {OperatorRow::Form::Char, c, {}, KeywordCode::None, op, precedence};
}
constexpr OperatorRow txt(std::string_view t, BinaryOp op, uint8_t precedence) {
  return {OperatorRow::Form::Text, 0, t, KeywordCode::None, op, precedence};
}
constexpr OperatorRow kw(KeywordCode k, BinaryOp op, uint8_t precedence) {
  return {OperatorRow::Form::Keyword, 0, {}, k, op, precedence};
}
constexpr OperatorRow word(std::string_view w, BinaryOp op, uint8_t precedence) {
  return {OperatorRow::Form::Word, 0, w, KeywordCode::None, op, precedence};
}

constexpr std::array kOperators = {
    chr(U'<', BinaryOp::Lt, 1),
    chr(U'>', BinaryOp::Gt, 1),
    txt("==", BinaryOp::Eq, 1),
    txt("!=", BinaryOp::Neq, 1),
    txt("<=", BinaryOp::Lte, 1),
    txt(">=", BinaryOp::Gte, 1),
    chr(U'+', BinaryOp::Add, 2),
    kw(KeywordCode::Plus, BinaryOp::Add, 2),
    chr(U'-', BinaryOp::Sub, 2),
    kw(KeywordCode::Minus, BinaryOp::Sub, 2),
    chr(U'&', BinaryOp::BitAnd, 2),
    kw(KeywordCode::And, BinaryOp::BitAnd, 2),
    chr(U'|', BinaryOp::BitOr, 2),
    kw(KeywordCode::Or, BinaryOp::BitOr, 2),
    kw(KeywordCode::Xor, BinaryOp::BitXor, 2),
    kw(KeywordCode::Nand, BinaryOp::BitNand, 2),
    kw(KeywordCode::Nor, BinaryOp::BitNor, 2),
    kw(KeywordCode::Xnor, BinaryOp::BitXnor, 2),
    txt("..", BinaryOp::Range, 2),
    chr(U'*', BinaryOp::Mul, 3),
    kw(KeywordCode::Times, BinaryOp::Mul, 3),
    chr(U'/', BinaryOp::Div, 3),
    kw(KeywordCode::Divided, BinaryOp::Div, 3),
    kw(KeywordCode::Divide, BinaryOp::Div, 3),
    chr(U'%', BinaryOp::Mod, 3),
    word("mod", BinaryOp::Mod, 3),
    txt("<<", BinaryOp::Shl, 3),
    kw(KeywordCode::Shl, BinaryOp::Shl, 3),
    txt(">>", BinaryOp::Shr, 3),
    kw(KeywordCode::Shr, BinaryOp::Shr, 3),
    kw(KeywordCode::Rol, BinaryOp::BitRol, 3),
    kw(KeywordCode::Ror, BinaryOp::BitRor, 3),
    kw(KeywordCode::Sar, BinaryOp::BitSar, 3),
    chr(U'^', BinaryOp::Pow, 4),
};

constexpr BinaryOperator operator_of(const OperatorRow& row) {
  return BinaryOperator{row.op, row.precedence, row.op != BinaryOp::Pow};
}

// The operator of each key (a character, a keyword code) that rows of `form` spell: the first such
// row in the table's order. A key outside the index does not compile.
template <OperatorRow::Form form, size_t keys, class KeyOf>
constexpr auto operators_by_key(KeyOf key_of) {
  std::array<std::optional<BinaryOperator>, keys> by_key{};
  for (const OperatorRow& row : kOperators) {
    if (row.form != form) continue;
    std::optional<BinaryOperator>& entry = by_key.at(key_of(row));
    if (!entry) entry = operator_of(row);
  }
  return by_key;
}

// The first of the rows of `form` that `matches`, as the operator it makes.
template <OperatorRow::Form form, class Matches>
std::optional<BinaryOperator> first_row(Matches matches) {
  for (const OperatorRow& row : kOperators) {
    if (row.form == form && matches(row)) return operator_of(row);
  }
  return std::nullopt;
}

// Characters and keywords, which most operators are, are looked up by index.
constexpr auto kCharOperators = operators_by_key<OperatorRow::Form::Char, 128>(
    [](const OperatorRow& row) { return static_cast<size_t>(row.ch); });
// Every keyword code, whatever its byte, has its entry.
constexpr size_t kKeywordCodes = size_t{std::numeric_limits<std::underlying_type_t<KeywordCode>>::max()} + 1;
constexpr auto kKeywordOperators = operators_by_key<OperatorRow::Form::Keyword, kKeywordCodes>(
    [](const OperatorRow& row) { return static_cast<size_t>(row.keyword); });

}  // namespace

// Only the rows a token of its kind may spell are looked at; most tokens the parser asks about
// (numbers, names, the end of the line) spell none.
std::optional<BinaryOperator> binary_operator_of(const Token& token) {
  if (const auto* oper = token.kind.get_if<TokenKind::Operator>()) {
    if (oper->op >= kCharOperators.size()) return std::nullopt;
    return kCharOperators[oper->op];
  }
  if (const auto* keyword = token.kind.get_if<TokenKind::Keyword>()) {
    return kKeywordOperators[static_cast<size_t>(keyword->code)];
  }
  if (const auto* oper = token.kind.get_if<TokenKind::OperatorText>()) {
    return first_row<OperatorRow::Form::Text>([&](const OperatorRow& row) { return row.text == oper->op; });
  }
  if (token.kind.is<TokenKind::Identifier>()) {
    return first_row<OperatorRow::Form::Word>(
        [&](const OperatorRow& row) { return is_word(token, row.text); });
  }
  return std::nullopt;
}

}  // namespace kiv
