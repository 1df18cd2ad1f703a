/*
 * Keeps the application's settings record and spreads its changes to the engine, the theme,
 * listeners and the settings file. A setter copies the record, alters the copy and hands it to
 * updatePreferences(), which does the spreading in a fixed order; a theme picked directly in the
 * theme controller comes back through onThemeControllerChanged(). initialize() has to run before
 * the setters, because it replaces the whole record with the loaded one. Failed writes are retried
 * on a timer, and a rate refresh runs on a worker thread and reports back through finishRefresh().
 * Engine access goes through replaceable function hooks.
 */
#include "kiv/app/core/settings/settings_controller.h"

#include <QGuiApplication>
#include <QPromise>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/util/future_watch.h"

namespace kiv {
namespace {

// Reaches only the top-level windows that exist at the moment of the call; a window created later
// keeps its own opacity until the next call.
void setTopLevelOpacity(double opacity) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) window->setOpacity(opacity);
}

}  // namespace

// Binds the hooks to the engine client. A failed updateConfig call becomes an exception, which
// syncWithEngine() catches and logs, while the other two hooks hand a failure back as a value.
SettingsEngine SettingsEngine::library() {
  SettingsEngine engine;
  engine.updateConfig = [](const std::string& message) {
    EngineResult<bool> accepted = EngineClient::instance().call<calls::UpdateEngineConfigJson>({message});
    if (!accepted) throw std::runtime_error(accepted.error().message.toStdString());
    return accepted.value();
  };
  engine.refreshRates = []() -> RateRefreshOutcome {
    EngineResult<bool> refreshed = EngineClient::instance().call<calls::RefreshExchangeRates>();
    if (!refreshed) return {RateRefreshOutcome::State::Failed, refreshed.error().message};
    // The call can succeed without new rates being in place: true maps to Refreshed, false to
    // StillRunning. Only a failed call carries an error text.
    return {
        refreshed.value() ? RateRefreshOutcome::State::Refreshed : RateRefreshOutcome::State::StillRunning,
        {}};
  };
  engine.rateStatus = []() -> std::optional<std::pair<QString, qulonglong>> {
    EngineResult<FxStatusDto> status = EngineClient::instance().call<calls::GetExchangeRateStatus>();
    if (!status) return std::nullopt;
    return std::pair{QString::fromStdString(status.value().source),
                     qulonglong(status.value().currency_count)};
  };
  return engine;
}

// Nothing is loaded or pushed out here; that waits for initialize(). The opacity hook starts as
// the real window call and may be replaced or emptied, which is why its callers test it first.
SettingsController::SettingsController(SettingsService& files, ThemeController& theme, SettingsEngine engine,
                                       QObject* parent)
    : EditorSettingsSource(parent),
      applyWindowOpacity(setTopLevelOpacity),
      m_files(files),
      m_theme(theme),
      m_engine(std::move(engine)) {}

namespace {

SettingsController* g_scopedSettings = nullptr;

}  // namespace

// Remembers the controller that was active before, so scopes can nest. They must end in reverse
// order of creation, or a destructor would reinstate the wrong controller.
SettingsController::ScopedInstance::ScopedInstance(SettingsController& controller)
    : m_previous(g_scopedSettings) {
  g_scopedSettings = &controller;
}

SettingsController::ScopedInstance::~ScopedInstance() {
  g_scopedSettings = m_previous;
}

SettingsController& SettingsController::instance() {
  if (g_scopedSettings) return *g_scopedSettings;
  // Built on the first call made without a scoped controller, and never deleted, so its destructor
  // does not run during static teardown at exit.
  static SettingsController* const shared = new SettingsController(
      SettingsService::instance(), ThemeController::instance(), SettingsEngine::library());
  return *shared;
}

void SettingsController::initialize() {
  // The record must be loaded before the two syncs, since both read their values from it.
  m_preferences = m_files.loadPreferences();
  syncWithThemeController();
  syncWithEngine();
  if (applyWindowOpacity) applyWindowOpacity(std::clamp(m_preferences.windowOpacity, 0.7, 1.0));
  // Dropping the earlier connection lets initialize() run again without the handler being called
  // twice for one theme change.
  QObject::disconnect(m_themeConnection);
  m_themeConnection =
      connect(&m_theme, &ThemeController::changed, this, [this] { onThemeControllerChanged(); });
  emit changed();
}

// The common path for a changed record. The record is stored first because both syncs read it, and
// listeners hear of the change before the write is started. An engine failure is only logged, so
// it stops neither the theme sync nor the save.
void SettingsController::updatePreferences(const EditorPreferences& next) {
  m_preferences = next;
  syncWithEngine();
  syncWithThemeController();
  emit changed();
  saveAndWatch();
}

// Only the latest write tells whether the settings on disk are current; a failed one is kept
// as the write problem and the settings are written again later.
void SettingsController::saveAndWatch() {
  m_lastWrite = m_files.savePreferences(m_preferences);
  // Numbers the writes so that a late result can be recognised. If write 1 finishes after write 2
  // was started, its 1 no longer matches the counter's 2 and the result is dropped, leaving the
  // verdict to write 2.
  const int generation = ++m_writeGeneration;
  whenFinished<WriteOutcome>(m_lastWrite, this, [this, generation](std::optional<WriteOutcome> outcome) {
    if (generation != m_writeGeneration) return;
    if (!m_retryTimer) m_retryTimer = makeRetryTimer();
    if (outcome && outcome->ok) {
      // A retry may still be pending from an earlier failure; after a good latest write it would
      // only save the same record again.
      m_retryTimer->stop();
      return setWriteProblem(std::nullopt);
    }
    setWriteProblem(outcome ? outcome->error : QStringLiteral("the write was stopped"));
    // The retry calls saveAndWatch() afresh, so it writes the record as it stands then, not the
    // one that failed, and it gets its own generation number. Repeated failures therefore keep
    // rescheduling until a write succeeds.
    m_retryTimer->start(kRetryDelay, [this] { saveAndWatch(); });
  });
}

void SettingsController::setWriteProblem(std::optional<QString> problem) {
  // Retries that fail with the same text raise no further signal; listeners hear only of a new,
  // different or cleared problem.
  if (problem == m_writeProblem) return;
  m_writeProblem = std::move(problem);
  emit writeProblemChanged();
}

void SettingsController::syncWithEngine() {
  try {
    if (m_engine.updateConfig) m_engine.updateConfig(m_preferences.engineConfigText());
  } catch (const std::exception& error) {
    qCWarning(appLog).noquote() << "SettingsController: Engine settings update failed:" << error.what();
  }
}

// Pushes the look settings into the theme controller, calling most setters only where the values
// differ. The flag marks changes made from here, so that onThemeControllerChanged() does not take
// them for a choice made elsewhere and save again.
void SettingsController::syncWithThemeController() {
  if (m_syncingTheme) return;
  m_syncingTheme = true;
  // Clears the flag on every way out, exceptions included. If it stayed set, later syncs would be
  // skipped and theme changes ignored.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{m_syncingTheme};
  const UserPreferences& look = m_theme.userPreferences();
  if (look.themeId != m_preferences.themeId) m_theme.setThemePreset(m_preferences.themeId);
  if (look.customAccentColor != m_preferences.customAccentColor)
    m_theme.setCustomAccentColor(m_preferences.customAccentColor);
  // Handed over without a comparison, unlike the neighbouring values.
  m_theme.syncCustomSyntaxColors(m_preferences.customSyntaxColors);
  if (look.fontFamily != m_preferences.fontFamily) m_theme.setFontFamily(m_preferences.fontFamily);
  if (look.fontSize != m_preferences.fontSize) m_theme.setFontSize(m_preferences.fontSize);
  if (look.lineHeightMultiplier != m_preferences.lineHeightMultiplier)
    m_theme.setLineHeightMultiplier(m_preferences.lineHeightMultiplier);
  if (look.decimalPrecision != m_preferences.decimalPrecision)
    m_theme.setDecimalPrecision(m_preferences.decimalPrecision);
  // The theme side only knows whether there is a separator, not which one: "," becomes true.
  // Changing from one non-empty separator to another thus calls nothing here.
  if (look.thousandsSeparator != !m_preferences.thousandsSeparator.isEmpty())
    m_theme.setThousandsSeparator(!m_preferences.thousandsSeparator.isEmpty());
}

// Takes over a theme chosen directly in the theme controller. Only the id is adopted; other look
// changes made there are not copied into the record. updatePreferences() is bypassed because the
// theme already has the value and the engine message carries no theme.
void SettingsController::onThemeControllerChanged() {
  if (m_syncingTheme) return;
  const QString themeId = m_theme.userPreferences().themeId;
  if (themeId == m_preferences.themeId) return;
  m_preferences.themeId = themeId;
  saveAndWatch();
  emit changed();
}

void SettingsController::setFontSize(double size) {
  EditorPreferences next = m_preferences;
  next.fontSize = std::clamp(size, EditorPreferences::kMinFontSize, EditorPreferences::kMaxFontSize);
  updatePreferences(next);
}

void SettingsController::setUiScale(double scale) {
  const double clamped = std::clamp(scale, 0.75, 2.0);
  // The NaN test is needed because std::clamp passes NaN through and a comparison with NaN is
  // false, so it would otherwise be stored. The tolerance skips a save when nothing really
  // changes: with 2.0 stored, a request for 3.0 clamps to 2.0 and returns.
  if (std::isnan(scale) || std::abs(clamped - m_preferences.uiScale) < 0.0001) return;
  EditorPreferences next = m_preferences;
  next.uiScale = clamped;
  updatePreferences(next);
}

void SettingsController::setWindowOpacity(double opacity) {
  EditorPreferences next = m_preferences;
  next.windowOpacity = std::clamp(opacity, 0.7, 1.0);
  updatePreferences(next);
  // updatePreferences() does not touch the windows, so code that changes the opacity has to call
  // the hook itself.
  if (applyWindowOpacity) applyWindowOpacity(next.windowOpacity);
}

// Generates a setter that changes one field and sends the copy through updatePreferences(). The
// expression sees the argument as value, which is where the bounds are applied.
#define KIV_SETTER(Name, Type, field, expression) \
  void SettingsController::Name(Type value) {     \
    EditorPreferences next = m_preferences;       \
    next.field = (expression);                    \
    updatePreferences(next);                      \
  }

// Out-of-range numbers are pulled to the nearest bound instead of being refused: a line height of
// 2.0 is stored as 1.8, a precision of 20 as 15.
KIV_SETTER(setLineHeightMultiplier, double, lineHeightMultiplier, std::clamp(value, 1.2, 1.8))
KIV_SETTER(setFontFamily, const QString&, fontFamily, value)
KIV_SETTER(setOrbit3dSidePanel, bool, orbit3dSidePanel, value)
KIV_SETTER(setDecimalPrecision, int, decimalPrecision, std::clamp(value, 0, 15))
KIV_SETTER(setExactMode, bool, exactMode, value)
KIV_SETTER(setDebounceDelayMs, int, debounceDelayMs, std::clamp(value, 0, 200))
KIV_SETTER(setEvaluateOnType, bool, evaluateOnType, value)
KIV_SETTER(setAutoPairBrackets, bool, autoPairBrackets, value)
KIV_SETTER(setCustomAccentColor, std::optional<Argb>, customAccentColor, value)
#undef KIV_SETTER

// The choice setters keep the current value for an id that is not offered.
#define KIV_CHOICE_SETTER(Name, Type, field, offered) \
  void SettingsController::Name(Type value) {         \
    if (!settings_choices::offered(value)) return;    \
    EditorPreferences next = m_preferences;           \
    next.field = value;                               \
    updatePreferences(next);                          \
  }

KIV_CHOICE_SETTER(setThemePreset, const QString&, themeId, isThemeId)
KIV_CHOICE_SETTER(setBitwiseWordSize, int, bitwiseWordSize, isWordSize)
KIV_CHOICE_SETTER(setAngleUnit, const QString&, angleUnit, isAngleUnit)
KIV_CHOICE_SETTER(setRoundingMode, const QString&, roundingMode, isRoundingMode)
KIV_CHOICE_SETTER(setFactorDomain, const QString&, factorDomain, isFactorDomain)
KIV_CHOICE_SETTER(setDecimalSeparator, const QString&, decimalSeparator, isDecimalSeparator)
KIV_CHOICE_SETTER(setThousandsSeparator, const QString&, thousandsSeparator, isThousandsSeparator)
KIV_CHOICE_SETTER(setCopyFormatOnResultClick, const QString&, copyFormatOnResultClick, isCopyFormat)
#undef KIV_CHOICE_SETTER

void SettingsController::setSyntaxColor(const QString& key, std::optional<Argb> color) {
  EditorPreferences next = m_preferences;
  // No colour means the override for this key is removed, not that an empty one is stored.
  if (color) {
    next.customSyntaxColors.insert(key, *color);
  } else {
    next.customSyntaxColors.remove(key);
  }
  updatePreferences(next);
}

void SettingsController::resetSyntaxColors() {
  EditorPreferences next = m_preferences;
  next.customSyntaxColors.clear();
  updatePreferences(next);
}

void SettingsController::setCustomRate(const QString& pair, double rate) {
  // Rates are stored under the normalised pair, so " eur/usd " and "EUR/USD" share one entry and a
  // second call replaces the first rate. A malformed pair, or a rate that is zero, negative,
  // infinite or NaN, leaves the record untouched.
  const std::optional<QString> key = settings_choices::normalizedRatePair(pair);
  if (!key || !std::isfinite(rate) || rate <= 0) return;
  EditorPreferences next = m_preferences;
  next.customRates.insert(*key, rate);
  updatePreferences(next);
}

void SettingsController::removeCustomRate(const QString& pair) {
  EditorPreferences next = m_preferences;
  // Trims and upper-cases like the stored keys, without checking the form. An unknown pair removes
  // nothing, yet the record is still saved and announced.
  next.customRates.remove(pair.trimmed().toUpper());
  updatePreferences(next);
}

void SettingsController::clearCustomRates() {
  EditorPreferences next = m_preferences;
  next.customRates.clear();
  updatePreferences(next);
}

void SettingsController::setSyncFrequency(const QString& id) {
  const SyncFrequencyOption& option = SyncFrequencyOption::fromId(id);
  EditorPreferences next = m_preferences;
  // The id comes from the option found, not from the argument. An unknown id falls back to the
  // one-hour option, and storing id and minutes from the same option keeps the two in agreement.
  next.syncFrequency = option.id;
  next.syncIntervalMins = option.minutes;
  updatePreferences(next);
}

// Keeps the switch and the frequency in step. Turning sync off asks for "manual"; turning it on
// replaces "manual" with "1h" but keeps another frequency. The earlier choice is not remembered,
// so going from some other interval to off and on again ends at one hour.
void SettingsController::setAutoCurrencySync(bool on) {
  QString frequency = m_preferences.syncFrequency;
  if (!on) {
    frequency = QStringLiteral("manual");
  } else if (frequency == QLatin1String("manual")) {
    frequency = QStringLiteral("1h");
  }
  const SyncFrequencyOption& option = SyncFrequencyOption::fromId(frequency);
  EditorPreferences next = m_preferences;
  next.autoCurrencySync = on;
  next.syncFrequency = option.id;
  next.syncIntervalMins = option.minutes;
  updatePreferences(next);
}

void SettingsController::setKeybinding(const QString& shortcut, const QString& keys) {
  EditorPreferences next = m_preferences;
  next.keybindings.insert(shortcut, keys);
  updatePreferences(next);
}

void SettingsController::resetKeybindings() {
  EditorPreferences next = m_preferences;
  next.keybindings.clear();
  updatePreferences(next);
}

// Resets only the fields that belong to the given tab, taking them from a freshly built record, so
// the member initialisers of EditorPreferences are the single source of the defaults. A new field
// has to be added to its tab's case here, or the reset will leave it alone.
void SettingsController::resetTabDefaults(int tab) {
  const EditorPreferences defaults;
  EditorPreferences next = m_preferences;
  switch (tab) {
    case 0:
      next.decimalPrecision = defaults.decimalPrecision;
      next.stripTrailingZeros = defaults.stripTrailingZeros;
      next.roundingMode = defaults.roundingMode;
      next.angleUnit = defaults.angleUnit;
      next.bitwiseWordSize = defaults.bitwiseWordSize;
      next.cssBaseFontSize = defaults.cssBaseFontSize;
      next.orbit3dSidePanel = defaults.orbit3dSidePanel;
      break;
    case 1:
      next.thousandsSeparator = defaults.thousandsSeparator;
      next.decimalSeparator = defaults.decimalSeparator;
      next.currencyPlacement = defaults.currencyPlacement;
      break;
    case 2:
      next.autoCurrencySync = defaults.autoCurrencySync;
      next.syncFrequency = defaults.syncFrequency;
      next.syncIntervalMins = defaults.syncIntervalMins;
      next.customRates.clear();
      break;
    case 3:
      next.themeId = defaults.themeId;
      next.customAccentColor.reset();
      next.customSyntaxColors.clear();
      next.fontFamily = defaults.fontFamily;
      next.fontSize = defaults.fontSize;
      next.lineHeightMultiplier = defaults.lineHeightMultiplier;
      next.windowOpacity = defaults.windowOpacity;
      next.uiScale = defaults.uiScale;
      break;
    case 4:
      next.autoPairBrackets = defaults.autoPairBrackets;
      next.evaluateOnType = defaults.evaluateOnType;
      next.debounceDelayMs = defaults.debounceDelayMs;
      next.copyFormatOnResultClick = defaults.copyFormatOnResultClick;
      next.keybindings.clear();
      break;
    case 5:
      // The language tab changes no settings record: it returns the interface to English.
      LocaleController::instance().setLanguage(AppLanguage::english);
      return;
    default: return;  // the about tab has nothing to reset
  }
  updatePreferences(next);
  // Only the appearance tab resets the opacity, and the open windows need the explicit call to
  // show it.
  if (tab == 3 && applyWindowOpacity) applyWindowOpacity(1.0);
}

bool SettingsController::importPreferencesFromJson(const QString& text) {
  // Text that yields no record returns false before anything is changed, so the current settings
  // stay in force.
  const std::optional<EditorPreferences> imported = SettingsService::importJson(text);
  if (!imported) return false;
  try {
    updatePreferences(*imported);
    if (applyWindowOpacity) applyWindowOpacity(imported->windowOpacity);
    return true;
  } catch (const std::exception& error) {
    qCWarning(appLog).noquote() << "SettingsController: Failed importing preferences:" << error.what();
    return false;
  }
}

// Announces the running state first, then calls the engine on a worker thread. The returned future
// gives true only for Refreshed; a fetch still running and a failure both give false.
QFuture<bool> SettingsController::forceRefreshFxRates() {
  m_refreshingFx = true;
  m_fxStatusMessage = QStringLiteral("Contacting foreign exchange providers...");
  emit changed();
  // The engine answers at once, its fetch running on; the call is made off the main thread all the same.
  std::function<RateRefreshOutcome()> refresh = m_engine.refreshRates;
  // The worker uses its own copy of the hook and touches no member of the controller. A missing
  // hook or an exception becomes a Failed outcome, so the caller gets an error text in either
  // case.
  QFuture<RateRefreshOutcome> running = QtConcurrent::run([refresh]() -> RateRefreshOutcome {
    if (!refresh) return {RateRefreshOutcome::State::Failed, QStringLiteral("the engine is not available")};
    try {
      return refresh();
    } catch (const std::exception& error) {
      return {RateRefreshOutcome::State::Failed, QString::fromUtf8(error.what())};
    }
  });
  // QPromise can only be moved; the shared pointer lets the completion callback be copied and
  // keeps the promise alive until it is finished.
  auto done = std::make_shared<QPromise<bool>>();
  done->start();
  whenFinished<RateRefreshOutcome>(running, this, [this, done](std::optional<RateRefreshOutcome> outcome) {
    const RateRefreshOutcome result = outcome
                                          ? *outcome
                                          : RateRefreshOutcome{RateRefreshOutcome::State::Failed,
                                                               QStringLiteral("the refresh was cancelled")};
    // Runs before the promise is completed, so whoever waits on the future finds the status
    // message and the busy flag already settled.
    finishRefresh(result);
    done->addResult(result.state == RateRefreshOutcome::State::Refreshed);
    done->finish();
  });
  return done->future();
}

void SettingsController::finishRefresh(const RateRefreshOutcome& outcome) {
  m_refreshingFx = false;
  if (outcome.state == RateRefreshOutcome::State::Failed) {
    m_fxStatusMessage =
        QStringLiteral("Failed to update rates (%1). Offline rates active.").arg(outcome.error);
  } else if (outcome.state == RateRefreshOutcome::State::StillRunning) {
    m_fxStatusMessage =
        QStringLiteral("Rates are still being fetched; the new rates apply when they arrive.");
  } else {
    // The source and currency count are extra detail: without the hook, or when the status call
    // fails, the refresh still counts as successful and a general message is shown.
    const std::optional<std::pair<QString, qulonglong>> status =
        m_engine.rateStatus ? m_engine.rateStatus() : std::nullopt;
    m_fxStatusMessage =
        status ? QStringLiteral("Rates updated: %1 (%2 currencies)").arg(status->first).arg(status->second)
               : QStringLiteral("Rates successfully refreshed!");
  }
  emit changed();
}

}  // namespace kiv

#include "moc_settings_controller.cpp"
