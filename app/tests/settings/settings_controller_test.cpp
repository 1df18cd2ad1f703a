/*
 * Runs a SettingsController against real files in a temporary folder, with the engine replaced by
 * functions that record their calls. A setter's change passes through the record, the engine, the
 * theme controller and the listeners, and then reaches two files; the shared log in Rig shows that
 * order as a list of words. Each test builds its own Rig, prepares any files it needs, and calls
 * start() before using the controller. Log entries can be compared directly after a setter, but
 * file contents are read only after waiting for the writes.
 */
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A settings controller over a temporary folder, with an engine and file writers that log what
// reaches them, in the order it does.
struct Rig {
  // Declared first because the services below take its path when they are constructed. Members are
  // destroyed in reverse order, so the folder is removed last and the controller goes before the
  // services and theme it refers to.
  QTemporaryDir dir;
  PreferencesService compact{dir.path()};
  SettingsService files{compact, dir.path()};
  ThemeController theme{compact};
  // The functions installed by this struct capture its address to append here, so a Rig must stay
  // where it was built.
  QStringList log;
  // Engine messages as JSON text, oldest first: back() is the latest, and the size shows whether a
  // setter sent anything.
  std::vector<std::string> messages;
  // The answer for the next refresh. It is read when the engine function is called, so a test can
  // change it between refreshes without building a new controller.
  RateRefreshOutcome refresh;
  // Left empty, it stands for an engine that has no rate status to report.
  std::optional<std::pair<QString, qulonglong>> status;
  std::unique_ptr<SettingsController> controller;

  // Both services get the logging writer here, before start(), so writes made during start-up are
  // logged too.
  Rig() {
    SettingsFileWriter writeAndLog = [this](const QString& path, const QByteArray& bytes) {
      // Only the file name is logged, because the temporary folder's path differs from run to run.
      log << QStringLiteral("file ") + QFileInfo(path).fileName();
      return AtomicFileWriter::write(path, bytes);
    };
    compact.writer = writeAndLog;
    files.writer = writeAndLog;
  }

  // Kept apart from the constructor so that a test can place files in the folder before
  // initialize() reads them. The controller pointer is null until this has run, so settle() must
  // not be called earlier.
  SettingsController& start() {
    SettingsEngine engine;
    engine.updateConfig = [this](const std::string& message) {
      log << QStringLiteral("engine");
      messages.push_back(message);
      return true;
    };
    engine.refreshRates = [this] { return refresh; };
    engine.rateStatus = [this] { return status; };
    theme.initialize();
    controller = std::make_unique<SettingsController>(files, theme, engine);
    controller->applyWindowOpacity = [this](double opacity) {
      // arg() prints a double in its short form, so an opacity of 1.0 is logged as "opacity 1".
      log << QStringLiteral("opacity %1").arg(opacity);
    };
    // Connected after theme.initialize(), which keeps signals of that call out of the log, and
    // before controller->initialize(), whose signals the tests do check.
    QObject::connect(&theme, &ThemeController::changed, [this] { log << QStringLiteral("theme"); });
    QObject::connect(controller.get(), &SettingsController::changed,
                     [this] { log << QStringLiteral("listeners"); });
    controller->initialize();
    return *controller;
  }

  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // The file must be there and complete, since parsing empty text throws. Tests wait for pending
  // writes before calling this.
  Json fileJson(const char* name) const { return Json::parse(readBytes(path(name)).toStdString()); }
  // Waits first for the controller's latest write, then for whatever else runs in the global
  // thread pool. It blocks without running the event loop, so queued signals are not delivered
  // meanwhile.
  void settle() {
    controller->lastWrite().waitForFinished();
    QThreadPool::globalInstance()->waitForDone();
  }
};

}  // namespace

class SettingsControllerTest : public QObject {
  Q_OBJECT

 private slots:
  // A first start reads defaults, tells the engine (exact mode off) and writes nothing yet.
  void aFirstStartSendsTheDefaultsAndWritesNoFile() {
    Rig rig;
    SettingsController& c = rig.start();
    QVERIFY(c.preferences() == EditorPreferences());
    QCOMPARE(rig.messages.size(), size_t(1));
    QCOMPARE(rig.messages[0], EditorPreferences().engineConfigText());
    QVERIFY(rig.messages[0].find("\"exact_mode\":false") != std::string::npos);
    // At start the theme is served before the engine, the reverse of a later change. No "file"
    // entry appears, which shows that no write was even requested.
    QCOMPARE(rig.log, QStringList({"theme", "engine", "opacity 1", "listeners"}));
    QVERIFY(!QFile::exists(rig.path("editor_preferences.json")));
    QVERIFY(!QFile::exists(rig.path("preferences.json")));
  }

  // Record, engine, theme controller, listeners, then both files.
  void aChangeReachesRecordEngineThemeListenersThenFiles() {
    Rig rig;
    SettingsController& c = rig.start();
    rig.log.clear();
    // Filled while the theme's signal is being handled, which proves that the record already holds
    // the new value when the theme announces it.
    QString seenByTheme;
    QObject::connect(&rig.theme, &ThemeController::changed,
                     [&] { seenByTheme = QString::number(c.preferences().decimalPrecision); });
    c.setDecimalPrecision(7);
    // The theme controller takes the syntax colours, then the decimals (saving its compact copy
    // before it notifies).
    QCOMPARE(rig.log, QStringList({"engine", "theme", "file preferences.json", "theme", "listeners",
                                   "file editor_preferences.json", "file preferences.json"}));
    QCOMPARE(seenByTheme, QStringLiteral("7"));
    QVERIFY(rig.messages.back().find("\"decimal_places\":7") != std::string::npos);
    // The log shows that a write was requested, not that it is on disk, so the contents are
    // checked only after this wait.
    rig.settle();
    QCOMPARE(rig.fileJson("editor_preferences.json")["decimalPrecision"].get<int>(), 7);
    QCOMPARE(rig.fileJson("preferences.json")["decimalPrecision"].get<int>(), 7);
    QCOMPARE(readBytes(rig.path("editor_preferences.json")).toStdString(),
             dumpIndented(c.preferences().toJson()));

    // A setting the theme does not hold changes nothing of the look.
    rig.log.clear();
    c.setExactMode(true);
    // Compared with the decimals change, the theme's own save and its second signal are gone. The
    // one "theme" left comes from handing over the syntax colours.
    QCOMPARE(rig.log, QStringList({"engine", "theme", "listeners", "file editor_preferences.json",
                                   "file preferences.json"}));
    QVERIFY(rig.messages.back().find("\"exact_mode\":true") != std::string::npos);
  }

  void currencySyncSettersStoreFrequencyAndMinutes() {
    Rig rig;
    SettingsController& c = rig.start();
    // Switching sync off is stored as the frequency "manual" with 0 minutes, not just as a flag.
    c.setAutoCurrencySync(false);
    QCOMPARE(c.preferences().syncFrequency, QStringLiteral("manual"));
    QCOMPARE(c.preferences().syncIntervalMins, 0);
    QVERIFY(rig.messages.back().find("\"auto_currency_sync\":false,\"sync_interval_mins\":0") !=
            std::string::npos);
    // "manual" cannot stay once sync is on, so the default of one hour replaces it. A real
    // interval is kept: after "6h", switching on again leaves 360 minutes.
    c.setAutoCurrencySync(true);
    QCOMPARE(c.preferences().syncFrequency, QStringLiteral("1h"));
    QCOMPARE(c.preferences().syncIntervalMins, 60);
    c.setSyncFrequency(QStringLiteral("6h"));
    c.setAutoCurrencySync(true);
    QCOMPARE(c.preferences().syncIntervalMins, 360);
    // An unknown frequency falls back to one hour and its 60 minutes.
    c.setSyncFrequency(QStringLiteral("every now and then"));
    QCOMPARE(c.preferences().syncFrequency, QStringLiteral("1h"));
    QCOMPARE(c.preferences().syncIntervalMins, 60);
    // Choosing manual from the list also stops the polling.
    c.setSyncFrequency(QStringLiteral("manual"));
    // The last setAutoCurrencySync call passed true, so the false sent here follows from the
    // frequency.
    QVERIFY(rig.messages.back().find("\"auto_currency_sync\":false") != std::string::npos);
  }

  void pinnedRatesAreStoredAsUpperCasePairs() {
    Rig rig;
    SettingsController& c = rig.start();
    c.setCustomRate(QStringLiteral("  eur/usd "), 1.5);
    QCOMPARE(c.preferences().customRates, (QMap<QString, double>{{QStringLiteral("EUR/USD"), 1.5}}));
    QVERIFY(rig.messages.back().find(R"("custom_rates":{"EUR/USD":1.5})") != std::string::npos);
    const size_t sent = rig.messages.size();
    c.setCustomRate(QStringLiteral("euro"), 2);
    c.setCustomRate(QStringLiteral("GBP/USD"), -1);
    // A name that is not a pair and a negative rate are ignored entirely: no message goes to the
    // engine.
    QCOMPARE(rig.messages.size(), sent);
    // Removal trims and upper-cases the name as setting does, so " eur/usd" finds the entry stored
    // as EUR/USD.
    c.removeCustomRate(QStringLiteral(" eur/usd"));
    QVERIFY(c.preferences().customRates.isEmpty());
  }

  void settersKeepTheirBounds() {
    Rig rig;
    SettingsController& c = rig.start();
    c.setFontSize(30);
    QCOMPARE(c.preferences().fontSize, 24.0);
    c.setFontSize(11);
    QCOMPARE(c.preferences().fontSize, 11.0);
    c.setBitwiseWordSize(12);
    QCOMPARE(c.preferences().bitwiseWordSize, 32);
    c.setBitwiseWordSize(8);
    QCOMPARE(c.preferences().bitwiseWordSize, 8);
    c.setDebounceDelayMs(900);
    QCOMPARE(c.preferences().debounceDelayMs, 200);
    rig.log.clear();
    // The scale is already 1.0, and a difference of 0.00005 counts as no change, so neither the
    // engine, the listeners nor the files hear of it.
    c.setUiScale(1.00005);
    QVERIFY(rig.log.isEmpty());
    c.setWindowOpacity(0.2);
    QCOMPARE(c.preferences().windowOpacity, 0.7);
    // The window receives the clamped 0.7, not the 0.2 that was asked for.
    QVERIFY(rig.log.contains(QStringLiteral("opacity 0.7")));
    rig.settle();
    // A size of 11 is read back as 11: the reader and the setter share their bounds.
    QCOMPARE(rig.files.loadPreferences().fontSize, 11.0);
  }

  void resettingATabRestoresOnlyItsSettings() {
    Rig rig;
    SettingsController& c = rig.start();
    c.setAutoCurrencySync(false);
    c.setCustomRate(QStringLiteral("EUR/USD"), 2);
    c.setExactMode(true);
    // Tab 2 covers currency sync and pinned rates. Exact mode was changed as well and must stay
    // true, because it does not belong to this tab.
    c.resetTabDefaults(2);
    QCOMPARE(c.preferences().autoCurrencySync, true);
    QCOMPARE(c.preferences().syncFrequency, QStringLiteral("1h"));
    QVERIFY(c.preferences().customRates.isEmpty());
    QCOMPARE(c.preferences().exactMode, true);
    const EditorPreferences before = c.preferences();
    rig.log.clear();
    // This index has no settings to restore, so the call does nothing, not even a notification.
    c.resetTabDefaults(6);
    QVERIFY(rig.log.isEmpty());
    QVERIFY(c.preferences() == before);

    // The language tab returns the interface to English and leaves the settings alone.
    LocaleController locale([] { return std::optional<QString>(); }, [] { return QStringLiteral("fr_FR"); });
    // Makes this locale controller the one that the settings controller reaches while the scope
    // lives. With no stored language and a system locale of fr_FR it starts in French, so the
    // return to English is visible.
    LocaleController::ScopedInstance scope(locale);
    locale.initialize();
    QVERIFY(locale.currentLanguage() == AppLanguage::french);
    c.resetTabDefaults(5);
    QVERIFY(locale.currentLanguage() == AppLanguage::english);
    QVERIFY(rig.log.isEmpty());
    QVERIFY(c.preferences() == before);
  }

  void importTakesOnlyAJsonObject() {
    Rig rig;
    SettingsController& c = rig.start();
    // The three refusals differ: an array, text that is not JSON, and an object with a wrongly
    // typed value. Each returns false and leaves the record as it was.
    QVERIFY(!c.importPreferencesFromJson(QStringLiteral("[1, 2]")));
    QVERIFY(!c.importPreferencesFromJson(QStringLiteral("{nope")));
    QVERIFY(!c.importPreferencesFromJson(QStringLiteral(R"({"fontSize": "big"})")));
    QVERIFY(c.preferences() == EditorPreferences());
    QVERIFY(c.importPreferencesFromJson(QStringLiteral(R"({"angleUnit": "rad", "windowOpacity": 0.8})")));
    QCOMPARE(c.preferences().angleUnit, QStringLiteral("rad"));
    // The opacity is the last entry, so an import applies it to the window after the other steps.
    QCOMPARE(rig.log.last(), QStringLiteral("opacity 0.8"));
    QVERIFY(rig.messages.back().find("\"angle_unit\":\"rad\"") != std::string::npos);
  }

  // The full file wins; without it the compact file applies; a damaged full file is rewritten.
  void filesAreReadWithTheirFallbacks() {
    {
      Rig rig;
      writeBytes(rig.path("preferences.json"), R"({"thousandsSeparator": false, "decimalPrecision": 2})");
      SettingsController& c = rig.start();
      QCOMPARE(c.preferences().thousandsSeparator, QString());
      QCOMPARE(c.preferences().decimalPrecision, 2);
      // Starting from the compact file does not create the full one; that waits for a change.
      QVERIFY(!QFile::exists(rig.path("editor_preferences.json")));
    }
    {
      Rig rig;
      writeBytes(rig.path("preferences.json"), R"({"decimalPrecision": 2})");
      // The text "six" makes the reader refuse the whole record, so the decimals come from the
      // compact file and the 2 is then written back here.
      writeBytes(rig.path("editor_preferences.json"), R"({"decimalPrecision": "six"})");
      SettingsController& c = rig.start();
      QCOMPARE(c.preferences().decimalPrecision, 2);
      QThreadPool::globalInstance()->waitForDone();
      QTRY_COMPARE(rig.fileJson("editor_preferences.json")["decimalPrecision"].get<int>(), 2);
    }
    {
      Rig rig;
      writeBytes(rig.path("editor_preferences.json"), R"({"exactMode": true, "themeId": "nord"})");
      SettingsController& c = rig.start();
      QCOMPARE(c.preferences().exactMode, true);
      // With no compact file present, the theme can only have "nord" from the full record, passed
      // on at start.
      QCOMPARE(rig.theme.userPreferences().themeId, QStringLiteral("nord"));
    }
  }

  // A theme switched outside the settings updates the record and the file, not the engine.
  void aThemeChosenElsewhereIsFollowed() {
    Rig rig;
    SettingsController& c = rig.start();
    const size_t sent = rig.messages.size();
    rig.theme.setThemePreset(QStringLiteral("nord"));
    // No event loop runs between the two lines, so the record follows the theme before
    // setThemePreset returns.
    QCOMPARE(c.preferences().themeId, QStringLiteral("nord"));
    QCOMPARE(rig.messages.size(), sent);
    rig.settle();
    QCOMPARE(rig.fileJson("editor_preferences.json")["themeId"].get<std::string>(), std::string("nord"));
  }

  void aRefreshReportsWhatTheEngineAnswered() {
    Rig rig;
    SettingsController& c = rig.start();
    rig.refresh = {RateRefreshOutcome::State::Refreshed, {}};
    rig.status = std::pair{QStringLiteral("Live"), qulonglong(16)};
    QFuture<bool> done = c.forceRefreshFxRates();
    // The call returns while the refresh is still pending, with the progress text already set.
    // QTRY_VERIFY below keeps the event loop running until the future finishes.
    QVERIFY(c.isRefreshingFx());
    QCOMPARE(*c.fxStatusMessage(), QStringLiteral("Contacting foreign exchange providers..."));
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(done.result(), true);
    QVERIFY(!c.isRefreshingFx());
    QCOMPARE(*c.fxStatusMessage(), QStringLiteral("Rates updated: Live (16 currencies)"));

    // Without a status there is no source or count to show, so a successful refresh gets the
    // general text.
    rig.status.reset();
    done = c.forceRefreshFxRates();
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(*c.fxStatusMessage(), QStringLiteral("Rates successfully refreshed!"));

    rig.refresh = {RateRefreshOutcome::State::Failed, QStringLiteral("no answer from the rate service")};
    done = c.forceRefreshFxRates();
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(done.result(), false);
    QCOMPARE(
        *c.fxStatusMessage(),
        QStringLiteral("Failed to update rates (no answer from the rate service). Offline rates active."));

    // A fetch still running is reported as false, and the message must not claim that rates were
    // updated.
    rig.refresh = {RateRefreshOutcome::State::StillRunning, {}};
    done = c.forceRefreshFxRates();
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(done.result(), false);
    QVERIFY(!c.fxStatusMessage()->startsWith(QStringLiteral("Rates updated")));
  }
};

KIV_TEST_MAIN(SettingsControllerTest)
#include "settings_controller_test.moc"
