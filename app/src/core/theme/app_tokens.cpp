/*
 * Answers colour and editor metric reads by asking the theme controller afresh each time, so a
 * theme or preference change shows in the next read. Plain colours come straight from the current
 * theme, while the warning, error and inverse text colours are fixed values. The editor styles
 * build on one another: the result style starts from the code style, and the line height is
 * measured from the code style together with its strut.
 */
#include "kiv/app/core/theme/app_tokens.h"

#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/line_height_cache.h"
#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {
namespace {

const QColor kInverseOnDark = colorFromArgb(0xFF121215);
const QColor kInverseOnLight = colorFromArgb(0xFFFFFFFF);
const QColor kWarning = colorFromArgb(0xFFF59E0B);

}  // namespace

// The object holds a reference to the controller rather than a snapshot, so it must not outlive
// it.
AppTokens AppTokens::current() {
  return AppTokens(ThemeController::instance());
}

QColor AppTokens::bgPrimary() const {
  return m_controller.currentTheme().bgPrimary;
}
QColor AppTokens::bgSecondary() const {
  return m_controller.currentTheme().bgSecondary;
}
QColor AppTokens::hairlineBorder() const {
  return m_controller.currentTheme().hairlineBorder;
}
QColor AppTokens::surfaceHover() const {
  return m_controller.currentTheme().surfaceHover;
}
QColor AppTokens::surfaceActive() const {
  return m_controller.currentTheme().surfaceActive;
}
QColor AppTokens::textPrimary() const {
  return m_controller.currentTheme().textPrimary;
}
QColor AppTokens::textSecondary() const {
  return m_controller.currentTheme().textSecondary;
}
QColor AppTokens::textMuted() const {
  return m_controller.currentTheme().textMuted;
}
QColor AppTokens::syntaxNumber() const {
  return m_controller.currentTheme().syntaxNumber;
}
QColor AppTokens::syntaxOperator() const {
  return m_controller.currentTheme().syntaxOperator;
}
QColor AppTokens::syntaxKeyword() const {
  return m_controller.currentTheme().syntaxKeyword;
}
QColor AppTokens::syntaxVariable() const {
  return m_controller.currentTheme().syntaxVariable;
}
QColor AppTokens::syntaxFunction() const {
  return m_controller.currentTheme().syntaxFunction;
}
QColor AppTokens::syntaxUnit() const {
  return m_controller.currentTheme().syntaxUnit;
}
QColor AppTokens::syntaxCurrency() const {
  return m_controller.currentTheme().syntaxCurrency;
}
QColor AppTokens::syntaxNote() const {
  return m_controller.currentTheme().syntaxNote;
}
// Results have no field of their own in the theme: they share accent, so replacing the accent
// recolours them too.
QColor AppTokens::syntaxResult() const {
  return m_controller.currentTheme().accent;
}

QColor AppTokens::accent() const {
  return m_controller.currentTheme().accent;
}
QColor AppTokens::danger() const {
  return errorRed();
}
QColor AppTokens::warning() const {
  return kWarning;
}

bool AppTokens::isDark() const {
  return m_controller.currentTheme().isDark;
}

// A dark theme gets the near-black text and a light theme white, the reverse of what its ordinary
// background would call for, because this text sits on an accent fill.
QColor AppTokens::textInverse() const {
  return m_controller.currentTheme().isDark ? kInverseOnDark : kInverseOnLight;
}

QString AppTokens::fontFamilyMono() const {
  return m_controller.userPreferences().fontFamily;
}
double AppTokens::lineHeightRatio() const {
  return m_controller.userPreferences().lineHeightMultiplier;
}

// Family and line height come from the user's preferences, colour from the theme, and size from
// the caller, so each pane can pass its own.
TextStyle AppTokens::editorCode(double fontSize) const {
  TextStyle style;
  style.families = editorFontFamilies(fontFamilyMono());
  style.size = fontSize;
  style.weight = 400;
  style.color = textPrimary();
  style.letterSpacing = 0;
  style.lineHeight = lineHeightRatio();
  style.tabularFigures = true;
  style.evenLeading = true;
  return style;
}

// Uses the same families, size and ratio as editorCode; computeLineHeight measures the two
// together, so a change to one belongs in the other as well.
StrutStyle AppTokens::editorStrut(double fontSize) const {
  return StrutStyle{editorFontFamilies(fontFamilyMono()), fontSize, lineHeightRatio(), 0, true};
}

TextStyle AppTokens::lineResult(double fontSize) const {
  // Starting from the code style keeps results on the same font, size and line height as the line
  // they belong to; only weight and colour differ.
  TextStyle style = editorCode(fontSize);
  style.weight = 600;
  style.color = syntaxResult();
  return style;
}

double AppTokens::computeLineHeight(double fontSize) const {
  // Style and strut are rebuilt from the current preferences on each call, so a new family or
  // multiplier reaches the cache lookup without any reset here.
  return LineHeightCache::shared().lineHeight(editorCode(fontSize), editorStrut(fontSize));
}

}  // namespace kiv
