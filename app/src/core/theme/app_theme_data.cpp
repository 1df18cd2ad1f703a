/*
 * Picks a colour theme by id and derives altered copies of it. Both deriving methods copy the
 * whole theme and overwrite colours in the copy alone, so the theme they are called on stays as it
 * was. One takes typed optional colours, the other a map of ARGB values whose words are looked up
 * through kSyntaxWords.
 */
#include "kiv/app/core/theme/app_theme_data.h"

namespace kiv {
namespace {

void replace(QColor& target, const std::optional<QColor>& value) {
  if (value) target = *value;
}

// The token words of the custom syntax colours and the field each one replaces.
struct SyntaxWord {
  const char* word;
  QColor AppThemeData::*field;
};

// The word "result" sets accent, which AppTokens hands out both for results and for highlights
// outside the sheet, so it recolours both.
const SyntaxWord kSyntaxWords[] = {
    {"number", &AppThemeData::syntaxNumber},     {"operator", &AppThemeData::syntaxOperator},
    {"keyword", &AppThemeData::syntaxKeyword},   {"variable", &AppThemeData::syntaxVariable},
    {"function", &AppThemeData::syntaxFunction}, {"unit", &AppThemeData::syntaxUnit},
    {"currency", &AppThemeData::syntaxCurrency}, {"comment", &AppThemeData::syntaxComment},
    {"result", &AppThemeData::accent},           {"note", &AppThemeData::syntaxNote},
};

}  // namespace

QColor colorFromArgb(Argb argb) {
  return QColor::fromRgba(argb);
}

const AppThemeData& AppThemeData::getById(const QString& id) {
  // front() below needs at least one preset, and the reference returned points into this list.
  const auto& all = presets();
  for (const AppThemeData& preset : all) {
    if (preset.id == id) return preset;
  }
  return all.front();
}

AppThemeData AppThemeData::copyWith(const ThemeColorOverrides& overrides) const {
  AppThemeData copy = *this;
  replace(copy.accent, overrides.accent);
  replace(copy.syntaxNumber, overrides.syntaxNumber);
  replace(copy.syntaxOperator, overrides.syntaxOperator);
  replace(copy.syntaxKeyword, overrides.syntaxKeyword);
  replace(copy.syntaxVariable, overrides.syntaxVariable);
  replace(copy.syntaxFunction, overrides.syntaxFunction);
  replace(copy.syntaxUnit, overrides.syntaxUnit);
  replace(copy.syntaxCurrency, overrides.syntaxCurrency);
  replace(copy.syntaxComment, overrides.syntaxComment);
  replace(copy.syntaxNote, overrides.syntaxNote);
  return copy;
}

AppThemeData AppThemeData::applyCustomSyntaxColors(const QMap<QString, Argb>& colors) const {
  AppThemeData copy = *this;
  // Walking the known words leaves unknown map keys unread. A map holding only "unit" with
  // 0x80FF0000 makes syntaxUnit red at alpha 128 and changes nothing else.
  for (const SyntaxWord& entry : kSyntaxWords) {
    const auto found = colors.constFind(QLatin1String(entry.word));
    if (found != colors.constEnd()) copy.*entry.field = colorFromArgb(found.value());
  }
  return copy;
}

}  // namespace kiv
