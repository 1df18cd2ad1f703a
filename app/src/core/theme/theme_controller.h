#pragma once

#include <QMap>
#include <QObject>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/toolkit_theme.h"
#include "kiv/app/core/theme/user_preferences.h"

namespace kiv {

// The process-wide holder of the current look: the compact preferences, the custom syntax
// colours and the theme derived from them. Every setter ends with one changed() signal; the
// application root re-applies the toolkit theme on it.
class ThemeController : public QObject {
  Q_OBJECT

 public:
  static constexpr double kMinFontSize = 11;  // the settings slider's lower bound
  static constexpr double kMaxFontSize = 24;
  static constexpr double kMinLineHeight = 1.2;
  static constexpr double kMaxLineHeight = 1.8;
  static constexpr int kMaxDecimalPrecision = 15;

  explicit ThemeController(UserPreferencesStore& store, QObject* parent = nullptr);

  // The controller every token reads: the process-wide one, or the one a ScopedInstance installed.
  static ThemeController& instance();

  // Makes a controller of the caller's the instance() for its lifetime (tests, previews).
  class ScopedInstance {
   public:
    explicit ScopedInstance(ThemeController& controller);
    ~ScopedInstance();
    ScopedInstance(const ScopedInstance&) = delete;
    ScopedInstance& operator=(const ScopedInstance&) = delete;

   private:
    ThemeController* m_previous;
  };

  const UserPreferences& userPreferences() const { return m_preferences; }
  const QMap<QString, Argb>& customSyntaxColors() const { return m_customSyntaxColors; }
  const AppThemeData& currentTheme() const { return m_currentTheme; }
  // The theme handed to the toolkit, built anew on every read.
  ToolkitTheme toolkitTheme() const;

  // Loads the stored preferences and derives the theme, without notifying.
  void initialize();

  void setThemePreset(const QString& id);
  void cycleNextTheme();
  void setCustomAccentColor(std::optional<Argb> color);
  // The custom syntax colours are kept with the full settings, so these two save nothing.
  void syncCustomSyntaxColors(const QMap<QString, Argb>& colors);
  void clearCustomSyntaxColors();
  void setFontFamily(const QString& family);
  void setFontSize(double size);
  void setLineHeightMultiplier(double multiplier);
  void setDecimalPrecision(int places);
  void setThousandsSeparator(bool enabled);

 signals:
  void changed();

 private:
  void deriveTheme();
  void saveAndNotify();

  UserPreferencesStore& m_store;
  UserPreferences m_preferences;
  QMap<QString, Argb> m_customSyntaxColors;
  AppThemeData m_currentTheme;
};

}  // namespace kiv
