#pragma once

#include <QFont>
#include <QString>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/text_style.h"

namespace kiv {

// The interface font at a size and weight (400, 600, 700).
inline QFont interfaceFont(double size, int weight = 400) {
  TextStyle style;
  style.families = interfaceFontFamilies();
  style.size = size;
  style.weight = weight;
  return style.font();
}

// The editor's monospace font at a size and weight.
inline QFont monospaceFont(double size, int weight = 400) {
  TextStyle style;
  style.families = editorFontFamilies(AppTokens::current().fontFamilyMono());
  style.size = size;
  style.weight = weight;
  style.tabularFigures = true;
  return style.font();
}

}  // namespace kiv
