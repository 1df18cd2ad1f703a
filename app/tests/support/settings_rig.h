#pragma once

#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"

namespace kiv::test {

// A settings controller over a temporary folder with an engine that records its messages, made
// the instance() of the theme and the locale for the rig's lifetime. Windows opened under the rig
// read and write only it.
struct SettingsRig {
  QTemporaryDir dir;
  PreferencesService compact{dir.path()};
  SettingsService files{compact, dir.path()};
  ThemeController theme{compact};
  LocaleController locale{[this] { return std::optional<QString>(dir.filePath("locale_preferences.json")); },
                          [] { return QStringLiteral("en_US"); }};
  std::vector<std::string> messages;
  std::vector<double> opacities;
  RateRefreshOutcome refresh;
  std::unique_ptr<ThemeController::ScopedInstance> themeScope;
  std::unique_ptr<LocaleController::ScopedInstance> localeScope;
  std::unique_ptr<SettingsController> controller;

  SettingsRig() {
    themeScope = std::make_unique<ThemeController::ScopedInstance>(theme);
    localeScope = std::make_unique<LocaleController::ScopedInstance>(locale);
    SettingsEngine engine;
    engine.updateConfig = [this](const std::string& message) {
      messages.push_back(message);
      return true;
    };
    engine.refreshRates = [this] { return refresh; };
    engine.rateStatus = [] { return std::optional<std::pair<QString, qulonglong>>(); };
    theme.initialize();
    controller = std::make_unique<SettingsController>(files, theme, engine);
    controller->applyWindowOpacity = [this](double opacity) { opacities.push_back(opacity); };
    controller->initialize();
  }
  ~SettingsRig() {
    settle();
    controller.reset();
  }

  SettingsController& settings() { return *controller; }
  const EditorPreferences& prefs() const { return controller->preferences(); }
  void settle() {
    controller->lastWrite().waitForFinished();
    QThreadPool::globalInstance()->waitForDone();
  }
};

}  // namespace kiv::test
