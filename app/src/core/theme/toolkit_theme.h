#pragma once

#include <QColor>
#include <QString>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/theme/user_preferences.h"

namespace kiv {

// The colour roles the toolkit paints its own widgets with.
struct ToolkitColorScheme {
  QColor primary;
  QColor onPrimary;
  QColor secondary;
  QColor onSecondary;
  QColor error;
  QColor onError;
  QColor surface;
  QColor onSurface;
  QColor background;
  QColor onBackground;

  bool operator==(const ToolkitColorScheme&) const = default;
};

// Everything the application root hands to the toolkit: built on every read from the current
// theme and preferences, applied to a widget tree in one place (theme_applier.h).
struct ToolkitTheme {
  bool dark = true;
  QColor windowBackground;
  QColor primaryColor;
  QColor placeholderText;
  QString fontFamily;
  ToolkitColorScheme colors;
  QColor dividerColor;
  int dividerSpace = 1;
  int dividerThickness = 1;
  QColor tooltipBackground;
  QColor tooltipBorder;
  int tooltipBorderWidth = 1;
  int tooltipRadius = 6;
  TextStyle tooltipText;
  int tooltipWaitMs = 300;
};

ToolkitTheme buildToolkitTheme(const AppThemeData& theme, const UserPreferences& preferences);

}  // namespace kiv
