#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace kiv {

// A custom colour as the settings keep it: alpha in bits 24-31, then red, green and blue.
using Argb = quint32;

// Colour overrides of copyWith; an absent value keeps the theme's colour.
struct ThemeColorOverrides {
  std::optional<QColor> accent;
  std::optional<QColor> syntaxNumber;
  std::optional<QColor> syntaxOperator;
  std::optional<QColor> syntaxKeyword;
  std::optional<QColor> syntaxVariable;
  std::optional<QColor> syntaxFunction;
  std::optional<QColor> syntaxUnit;
  std::optional<QColor> syntaxCurrency;
  std::optional<QColor> syntaxComment;
  std::optional<QColor> syntaxNote;
};

// One colour theme. Windows read it through AppTokens when they build and never keep it.
struct AppThemeData {
  QString id;
  QString name;
  bool isDark = true;
  QColor bgPrimary;
  QColor bgSecondary;
  QColor hairlineBorder;
  QColor activeLine;
  QColor surfaceHover;
  QColor surfaceActive;
  QColor textPrimary;
  QColor textSecondary;
  QColor textMuted;
  QColor syntaxNumber;
  QColor syntaxOperator;
  QColor syntaxKeyword;
  QColor syntaxVariable;
  QColor syntaxFunction;
  QColor syntaxUnit;
  QColor syntaxCurrency;
  QColor syntaxComment;
  QColor accent;
  QColor syntaxNote;

  // The built-in themes in the order of cycling; obsidian first.
  static const std::vector<AppThemeData>& presets();
  // The preset with exactly this id; obsidian when none has it.
  static const AppThemeData& getById(const QString& id);

  AppThemeData copyWith(const ThemeColorOverrides& overrides) const;
  // Replaces the colours named by the token words of the map; other words are ignored.
  AppThemeData applyCustomSyntaxColors(const QMap<QString, Argb>& colors) const;

  bool operator==(const AppThemeData&) const = default;
};

// The colour of a stored ARGB value, its alpha included.
QColor colorFromArgb(Argb argb);

}  // namespace kiv
