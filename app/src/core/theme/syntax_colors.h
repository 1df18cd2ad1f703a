#pragma once

#include <QColor>
#include <cstdint>
#include <string_view>

#include "kiv/app/core/theme/app_theme_data.h"

namespace kiv {

// The colour roles of highlighted text. The engine names a category per token; the application
// only maps those words to roles, and roles to the current theme's colours.
enum class SyntaxRole : uint8_t {
  text,
  number,
  operator_,
  keyword,
  variable,
  function,
  unit,
  currency,
  comment,
  note
};

// The role of an engine category word, compared exactly; unknown words are plain text.
// "identifier" gives variable: whether it is a call is decided by what follows it.
SyntaxRole syntaxRoleForCategory(std::string_view category);

QColor syntaxRoleColor(SyntaxRole role, const AppThemeData& theme);

}  // namespace kiv
