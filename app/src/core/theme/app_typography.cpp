/*
 * Turns a style name into a complete text style by way of one constant table. A row holds what
 * never varies, such as size and weight, and names its font stack and colour only by role. The
 * build step then fills those roles in from the theme and preferences it is given, so a theme
 * switch needs no change to the table. The instance method merely supplies the controller's
 * current theme and preferences to that static step.
 */
#include "kiv/app/core/theme/app_typography.h"

#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {
namespace {

enum class FontStack { interface, editor };
// Roles instead of colours, since the table is constant while the colours depend on the theme;
// resolve turns one into the other.
enum class StyleColor { textPrimary, textSecondary, textMuted, accent, error };

constexpr double kNoLetterSpacing = 0;

// Rows are filled by position, so a new or moved member has to be matched in every row of the
// table.
struct StyleRow {
  TextStyleName name;
  FontStack stack;
  double size;
  int weight;
  StyleColor color;
  double letterSpacing;
  // Whether the style takes the user's line height multiplier. It is separate from the font stack:
  // codeSnippet and telemetry use the editor font without it.
  bool usesLineHeight;
};

// Every editor-font style also has tabular figures.
// clang-format off
const StyleRow kStyleRows[] = {
  {TextStyleName::button,          FontStack::interface, 12.5, 500, StyleColor::textPrimary,   kNoLetterSpacing, false},
  {TextStyleName::buttonCompact,   FontStack::interface, 11.5, 500, StyleColor::textSecondary, kNoLetterSpacing, false},
  {TextStyleName::caption,         FontStack::interface, 11,   400, StyleColor::textMuted,     kNoLetterSpacing, false},
  {TextStyleName::codeSnippet,     FontStack::editor,    12,   400, StyleColor::textPrimary,   kNoLetterSpacing, false},
  {TextStyleName::editorCode,      FontStack::editor,    14.5, 400, StyleColor::textPrimary,   0,                true},
  {TextStyleName::label,           FontStack::interface, 12,   500, StyleColor::textPrimary,   kNoLetterSpacing, false},
  {TextStyleName::labelMuted,      FontStack::interface, 11.5, 400, StyleColor::textMuted,     kNoLetterSpacing, false},
  {TextStyleName::lineResult,      FontStack::editor,    14.5, 600, StyleColor::accent,        0,                true},
  {TextStyleName::lineResultEmpty, FontStack::editor,    14.5, 400, StyleColor::textMuted,     kNoLetterSpacing, true},
  {TextStyleName::lineResultError, FontStack::editor,    13,   500, StyleColor::error,         kNoLetterSpacing, true},
  {TextStyleName::telemetry,       FontStack::editor,    11,   600, StyleColor::accent,        0.3,              false},
  {TextStyleName::telemetryLabel,  FontStack::interface, 11,   500, StyleColor::textMuted,     kNoLetterSpacing, false},
  {TextStyleName::title,           FontStack::interface, 13.5, 600, StyleColor::textPrimary,   kNoLetterSpacing, false},
  {TextStyleName::tooltip,         FontStack::interface, 11.5, 400, StyleColor::textPrimary,   kNoLetterSpacing, false},
  {TextStyleName::windowTitle,     FontStack::interface, 12.5, 600, StyleColor::textSecondary, 0.2,              false},
};
// clang-format on

const StyleRow& rowFor(TextStyleName name) {
  // Rows are found by name, so their order is free except for the first, button, which also serves
  // any name that has no row.
  for (const StyleRow& row : kStyleRows) {
    if (row.name == name) return row;
  }
  return kStyleRows[0];
}

QColor resolve(StyleColor color, const AppThemeData& theme) {
  switch (color) {
    case StyleColor::textPrimary: return theme.textPrimary;
    case StyleColor::textSecondary: return theme.textSecondary;
    case StyleColor::textMuted: return theme.textMuted;
    case StyleColor::accent: return theme.accent;
    // The one role that ignores the theme.
    case StyleColor::error: return errorRed();
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return theme.textPrimary;
}

}  // namespace

QColor errorRed() {
  return colorFromArgb(0xFFEF4444);
}

AppTypography AppTypography::current() {
  return AppTypography(ThemeController::instance());
}

TextStyle AppTypography::style(TextStyleName name) const {
  return build(name, m_controller.currentTheme(), m_controller.userPreferences());
}

// Needs no controller, so a style can be built for a theme that is not the current one. For
// example, lineResultError with a multiplier of 1.5 gives the editor families at size 13, weight
// 500, the error red and a line height of 1.5.
TextStyle AppTypography::build(TextStyleName name, const AppThemeData& theme,
                               const UserPreferences& preferences) {
  const StyleRow& row = rowFor(name);
  const bool editor = row.stack == FontStack::editor;
  TextStyle style;
  style.families = editor ? editorFontFamilies(preferences.fontFamily) : interfaceFontFamilies();
  style.size = row.size;
  style.weight = row.weight;
  style.color = resolve(row.color, theme);
  style.letterSpacing = row.letterSpacing;
  // Otherwise the line height keeps TextStyle's own default, and the user's multiplier has no
  // effect on the style.
  if (row.usesLineHeight) style.lineHeight = preferences.lineHeightMultiplier;
  // Tabular figures follow the font stack, not a column of the table, so a row moved to the editor
  // stack gains them by itself.
  style.tabularFigures = editor;
  return style;
}

}  // namespace kiv
