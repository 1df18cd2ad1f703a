#pragma once

#include <QString>
#include <optional>

#include "kiv/app/core/theme/app_theme_data.h"

namespace kiv {

// The compact settings record that the look is derived from, with its documented defaults.
struct UserPreferences {
  QString themeId = QStringLiteral("obsidian");
  std::optional<Argb> customAccentColor;
  QString fontFamily = QStringLiteral("JetBrains Mono");
  double fontSize = 14.5;
  double lineHeightMultiplier = 1.6;
  int decimalPrecision = 4;
  bool thousandsSeparator = true;
  bool exactMode = true;
  QString factorDomain = QStringLiteral("complex");
  double uiScale = 1.0;

  bool operator==(const UserPreferences&) const = default;
};

// Where the theme controller loads and saves the compact record.
class UserPreferencesStore {
 public:
  virtual ~UserPreferencesStore() = default;
  virtual UserPreferences load() = 0;
  virtual void save(const UserPreferences& preferences) = 0;
};

// Keeps the record in memory only: a choice lasts for the run.
class InMemoryPreferencesStore final : public UserPreferencesStore {
 public:
  UserPreferences load() override { return m_preferences; }
  void save(const UserPreferences& preferences) override { m_preferences = preferences; }

 private:
  UserPreferences m_preferences;
};

}  // namespace kiv
