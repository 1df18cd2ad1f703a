#pragma once

#include <QColor>
#include <QString>

#include "kiv/app/core/theme/text_style.h"

namespace kiv {

class ThemeController;

// The colour tokens and editor metrics every window reads at build time. Each read looks at the
// controller's current theme and preferences; nothing is cached but the line heights.
class AppTokens {
 public:
  explicit AppTokens(const ThemeController& controller) : m_controller(controller) {}
  // The tokens of ThemeController::instance().
  static AppTokens current();

  QColor bgPrimary() const;
  QColor bgSecondary() const;
  QColor hairlineBorder() const;
  QColor surfaceHover() const;
  QColor surfaceActive() const;
  QColor textPrimary() const;
  QColor textSecondary() const;
  QColor textMuted() const;
  QColor syntaxNumber() const;
  QColor syntaxOperator() const;
  QColor syntaxKeyword() const;
  QColor syntaxVariable() const;
  QColor syntaxFunction() const;
  QColor syntaxUnit() const;
  QColor syntaxCurrency() const;
  QColor syntaxNote() const;
  QColor syntaxResult() const;
  // The theme's accent (the same colour as syntaxResult), for highlights outside the sheet.
  QColor accent() const;
  // Errors and destructive states, red in every theme.
  QColor danger() const;
  // Cautions (a near-singular value, a critical roll), amber in every theme.
  QColor warning() const;
  // Whether the current theme is a dark one.
  bool isDark() const;
  // Text drawn on an accent fill.
  QColor textInverse() const;
  QString fontFamilyMono() const;
  double lineHeightRatio() const;

  TextStyle editorCode(double fontSize) const;
  StrutStyle editorStrut(double fontSize) const;
  TextStyle lineResult(double fontSize) const;
  // The pixel height of one editor line, measured once per size, multiplier and family.
  double computeLineHeight(double fontSize) const;

 private:
  const ThemeController& m_controller;
};

}  // namespace kiv
