/*
 * Turns an engine category word into a colour in two steps: a table gives the word's role, and a
 * switch picks the theme field for that role. No state is kept, so a colour read after a theme
 * change follows the theme passed in.
 */
#include "kiv/app/core/theme/syntax_colors.h"

namespace kiv {
namespace {

struct CategoryRow {
  std::string_view word;
  SyntaxRole role;
};

// The engine sends "punctuation", "date", "time", "string" and "eof" too; they stay plain text.
constexpr CategoryRow kCategoryRows[] = {
    {"number", SyntaxRole::number},     {"operator", SyntaxRole::operator_},
    {"keyword", SyntaxRole::keyword},   {"unit", SyntaxRole::unit},
    {"currency", SyntaxRole::currency}, {"identifier", SyntaxRole::variable},
    {"function", SyntaxRole::function}, {"fn", SyntaxRole::function},
    {"call", SyntaxRole::function},     {"user_function", SyntaxRole::function},
    {"comment", SyntaxRole::comment},   {"note", SyntaxRole::note},
    {"dice", SyntaxRole::function},
};

}  // namespace

SyntaxRole syntaxRoleForCategory(std::string_view category) {
  // A plain scan is enough for so short a table. Case counts: "Number" matches no row and falls
  // through to text.
  for (const CategoryRow& row : kCategoryRows) {
    if (row.word == category) return row.role;
  }
  return SyntaxRole::text;
}

QColor syntaxRoleColor(SyntaxRole role, const AppThemeData& theme) {
  // Without a default label the compiler can warn when a new role has no case here.
  switch (role) {
    case SyntaxRole::text: return theme.textPrimary;
    case SyntaxRole::number: return theme.syntaxNumber;
    case SyntaxRole::operator_: return theme.syntaxOperator;
    case SyntaxRole::keyword: return theme.syntaxKeyword;
    case SyntaxRole::variable: return theme.syntaxVariable;
    case SyntaxRole::function: return theme.syntaxFunction;
    case SyntaxRole::unit: return theme.syntaxUnit;
    case SyntaxRole::currency: return theme.syntaxCurrency;
    case SyntaxRole::comment: return theme.syntaxComment;
    case SyntaxRole::note: return theme.syntaxNote;
  }
  // Reached only by a value outside the enumerators, which is drawn as plain text.
  return theme.textPrimary;
}

}  // namespace kiv
