#pragma once

#include <QString>

#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/i18n/translation_table.h"

namespace kiv {

// The named texts of one interface language. Windows make one while they build, so a change of
// language shows at their next build.
class AppTranslations {
 public:
  explicit AppTranslations(AppLanguage language) : m_language(language) {}
  // Bound to the current language of LocaleController::instance().
  static AppTranslations of();

  AppLanguage language() const { return m_language; }
  // The window-size button's combined text ("Maximize / Restore") split at its " / ".
  QString maximizeWindowLabel() const;
  QString restoreWindowLabel() const;
  QString languageSettingsTitle() const;

  // The table behind the named texts.
  static const TranslationTable& table();

 private:
  AppLanguage m_language;
};

// The interface texts that several windows share (title bar, start panel, find bar), keyed by
// their English text.
class UiStrings {
 public:
  UiStrings() = delete;
  // The text in the translations' language; the English text itself when the table has none.
  static QString ui(const AppTranslations& translations, const QString& english);
  static const TranslationTable& table();
};

}  // namespace kiv
