/*
 * Maps the application's theme and the user's preferences onto the record the toolkit's widgets
 * are painted from. Colours come from the theme, the font family from the preferences, and
 * colorScheme picks the roles that differ between dark and light.
 */
#include "kiv/app/core/theme/toolkit_theme.h"

#include "kiv/app/core/theme/app_typography.h"

namespace kiv {
namespace {

const QColor kSecondary = colorFromArgb(0xFF03DAC6);
const QColor kBlack = colorFromArgb(0xFF000000);
const QColor kWhite = colorFromArgb(0xFFFFFFFF);
const QColor kDarkBackground = colorFromArgb(0xFF121212);

ToolkitColorScheme colorScheme(const AppThemeData& theme) {
  if (theme.isDark) {
    // Given in the member order of ToolkitColorScheme. Text on the accent is textPrimary here but
    // white in a light theme.
    return {theme.accent, theme.textPrimary, kSecondary,        kBlack,          errorRed(),
            kBlack,       theme.bgSecondary, theme.textPrimary, kDarkBackground, kWhite};
  }
  return {theme.accent,      kWhite, kSecondary, kBlack, errorRed(), kWhite, theme.bgSecondary,
          theme.textPrimary, kWhite, kBlack};
}

}  // namespace

ToolkitTheme buildToolkitTheme(const AppThemeData& theme, const UserPreferences& preferences) {
  // Members not assigned below, such as dividerSpace and tooltipWaitMs, keep their defaults.
  ToolkitTheme toolkit;
  toolkit.dark = theme.isDark;
  toolkit.windowBackground = theme.bgPrimary;
  toolkit.primaryColor = theme.accent;
  toolkit.placeholderText = theme.textMuted;
  toolkit.fontFamily = preferences.fontFamily;
  toolkit.colors = colorScheme(theme);
  toolkit.dividerColor = theme.hairlineBorder;
  toolkit.tooltipBackground = theme.surfaceActive;
  toolkit.tooltipBorder = theme.hairlineBorder;
  toolkit.tooltipText = AppTypography::build(TextStyleName::tooltip, theme, preferences);
  return toolkit;
}

}  // namespace kiv
