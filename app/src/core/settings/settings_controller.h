#pragma once

#include <QFuture>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/core/settings/editor_preferences.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/core/settings/settings_files.h"

namespace kiv {

class ThemeController;

// How one manual rate refresh ended, as the engine answered it.
struct RateRefreshOutcome {
  enum class State { Refreshed, StillRunning, Failed };
  State state = State::Failed;
  QString error;  // why it failed
};

// How the controller reaches the engine; tests put their own in place.
struct SettingsEngine {
  // Sends the engine settings message; false or an exception when the engine refused it.
  std::function<bool(const std::string& message)> updateConfig;
  // Asks for a rate fetch: true refreshed, false still running, an error text when it failed.
  std::function<RateRefreshOutcome()> refreshRates;
  // The source and currency count of the rates, for the refresh message; nothing when unreadable.
  std::function<std::optional<std::pair<QString, qulonglong>>()> rateStatus;

  static SettingsEngine library();
};

// The owner of the current settings. Every change goes, in this order, to the record, the engine,
// the theme controller, the listeners (changed()) and the settings files (written in the background).
class SettingsController final : public EditorSettingsSource {
  Q_OBJECT

 public:
  SettingsController(SettingsService& files, ThemeController& theme, SettingsEngine engine,
                     QObject* parent = nullptr);
  // The process-wide controller, or the one a ScopedInstance installed.
  static SettingsController& instance();

  // Makes a controller of the caller's the instance() for its lifetime (tests).
  class ScopedInstance {
   public:
    explicit ScopedInstance(SettingsController& controller);
    ~ScopedInstance();
    ScopedInstance(const ScopedInstance&) = delete;
    ScopedInstance& operator=(const ScopedInstance&) = delete;

   private:
    SettingsController* m_previous;
  };

  // Loads the settings files and sends the engine its settings; done once at start-up.
  void initialize();

  const EditorPreferences& preferences() const { return m_preferences; }
  bool isRefreshingFx() const { return m_refreshingFx; }
  const std::optional<QString>& fxStatusMessage() const { return m_fxStatusMessage; }
  // The write of the last change's full settings file.
  QFuture<WriteOutcome> lastWrite() const { return m_lastWrite; }

  // EditorSettingsSource
  double fontSize() const override { return m_preferences.fontSize; }
  bool evaluateOnType() const override { return m_preferences.evaluateOnType; }
  int debounceDelayMs() const override { return m_preferences.debounceDelayMs; }
  QString engineSettingsText() const override {
    return QString::fromStdString(m_preferences.engineConfigText());
  }
  void setFontSize(double size) override;

  void setUiScale(double scale);
  void resetUiScale() { setUiScale(1.0); }
  void setWindowOpacity(double opacity);
  void setLineHeightMultiplier(double multiplier);
  void setFontFamily(const QString& family);
  void setSyntaxColor(const QString& key, std::optional<Argb> color);
  void resetSyntaxColors();
  void setThemePreset(const QString& id);
  void setCustomAccentColor(std::optional<Argb> color);
  void setOrbit3dSidePanel(bool on);
  void setBitwiseWordSize(int bits);
  void setAngleUnit(const QString& id);
  void setRoundingMode(const QString& id);
  void setDecimalPrecision(int places);
  void setFactorDomain(const QString& id);
  void setExactMode(bool on);
  void toggleExactMode() { setExactMode(!m_preferences.exactMode); }
  void setDecimalSeparator(const QString& text);
  void setThousandsSeparator(const QString& text);
  void setCustomRate(const QString& pair, double rate);
  void removeCustomRate(const QString& pair);
  void clearCustomRates();
  void setSyncFrequency(const QString& id);
  void setAutoCurrencySync(bool on);
  void setKeybinding(const QString& shortcut, const QString& keys);
  void resetKeybindings();
  void setCopyFormatOnResultClick(const QString& id);
  void setDebounceDelayMs(int delayMs);
  void setEvaluateOnType(bool on);
  void setAutoPairBrackets(bool on);

  void resetTabDefaults(int tab);
  bool importPreferencesFromJson(const QString& text);
  // Runs the engine's refresh off the main thread; the outcome is in fxStatusMessage().
  QFuture<bool> forceRefreshFxRates();

  // Applied to the window's opacity (clamped to 0.7..1.0); tests watch it.
  std::function<void(double)> applyWindowOpacity;

  // A settings write that failed is tried again after this long, until one succeeds.
  static constexpr std::chrono::seconds kRetryDelay{15};
  // Why the latest settings are not on disk; nothing once a write has succeeded.
  const std::optional<QString>& writeProblem() const { return m_writeProblem; }
  // Runs the retry of a failed write; tests drive their own.
  std::function<std::unique_ptr<SingleShotTimer>()> makeRetryTimer = makeQtSingleShotTimer;

 signals:
  void writeProblemChanged();

 private:
  void updatePreferences(const EditorPreferences& next);
  void syncWithEngine();
  void syncWithThemeController();
  void onThemeControllerChanged();
  void finishRefresh(const RateRefreshOutcome& outcome);
  void saveAndWatch();
  void setWriteProblem(std::optional<QString> problem);

  SettingsService& m_files;
  ThemeController& m_theme;
  SettingsEngine m_engine;
  EditorPreferences m_preferences;
  bool m_refreshingFx = false;
  std::optional<QString> m_fxStatusMessage;
  bool m_syncingTheme = false;
  QMetaObject::Connection m_themeConnection;
  QFuture<WriteOutcome> m_lastWrite;
  int m_writeGeneration = 0;
  std::optional<QString> m_writeProblem;
  std::unique_ptr<SingleShotTimer> m_retryTimer;
};

}  // namespace kiv
