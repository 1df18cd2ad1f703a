/*
 * Drives the status bar through a document harness, real settings in a temporary folder and a bare
 * window. make() builds the bar with hooks that count rate reads and refreshes and with timers the
 * tests advance by hand; the chips are then found by object name and their texts compared. Most
 * tests start the sheets first and then make the bar, so it opens on a known state. The last two
 * tests feed a footer bar directly, without a status bar around it.
 */
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/status/editor_status_bar.h"
#include "kiv/app/features/status/telemetry_footer.h"
#include "support/document_harness.h"
#include "support/footer_chips.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Settings in a folder of their own, with an engine that only counts what reaches it.
struct SettingsRig {
  // Declared first because the services below take its path when they are built, and so that the
  // folder is removed only after they are gone.
  QTemporaryDir dir;
  PreferencesService compact{dir.path()};
  SettingsService files{compact, dir.path()};
  ThemeController theme{compact};
  std::unique_ptr<SettingsController> controller;

  SettingsRig() {
    SettingsEngine engine;
    // Each config update is accepted, so no settings change fails because of the engine.
    engine.updateConfig = [](const std::string&) { return true; };
    theme.initialize();
    controller = std::make_unique<SettingsController>(files, theme, engine);
    // Replaced before initialize() so that applying the settings leaves real window opacity alone.
    controller->applyWindowOpacity = [](double) {};
    controller->initialize();
  }
  ~SettingsRig() {
    // Settings are written in the background. Waiting here, before the members go, keeps a late
    // write from meeting a removed folder.
    controller->lastWrite().waitForFinished();
    QThreadPool::globalInstance()->waitForDone();
  }
};

}  // namespace

// The status bar: what its footer shows for the document controller's state, the rate status it
// keeps, and what its controls do.
class StatusBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_harness = std::make_unique<DocumentHarness>();
    m_settings = std::make_unique<SettingsRig>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 200);
    m_fxReads = 0;
    m_refreshes = 0;
    // With no status set, the bar's rate read finds nothing and the footer shows the cached label.
    m_status.reset();
  }
  void cleanup() {
    // The window owns the bar, and the bar refers to the harness's controller and to the settings,
    // so it has to go before both.
    m_window.reset();
    m_harness.reset();
    m_settings.reset();
  }

  void basicModeShowsLinesErrorsAndRates() {
    m_harness->startWithSheets({"1\n2\nfoo\nbar\n5"});
    m_harness->advance(1000);
    EditorStatusBar& bar = make();
    // The sheet opens with the caret at its end.
    QCOMPARE(chip("footer_lines")->value(), QStringLiteral("Ln 5 of 5"));
    QCOMPARE(chip("footer_lines")->label(), QStringLiteral("Lines"));
    QCOMPARE(chip("footer_errors")->value(), QStringLiteral("2 errors"));
    QCOMPARE(chip("footer_fx")->value(), QStringLiteral("FX: Cached"));
    QCOMPARE(chip("footer_fx")->toolTip(),
             QStringLiteral("Currency rates are cached; last update time unavailable."));
    // The figures of the advanced bar are not built at all in basic mode, so looking them up finds
    // nothing.
    QVERIFY(!chip("footer_tabs"));
    QVERIFY(!chip("footer_sum"));
    QVERIFY(!chip("footer_engine"));
    QVERIFY(footerElement<FooterIconButton>(m_window.get(), "footer_settings"));
    QCOMPARE(chip("footer_zoom")->value(), QStringLiteral("100%"));
    QVERIFY(footerElement<QWidget>(m_window.get(), "status_samples"));
    QVERIFY(!footerElement<QWidget>(m_window.get(), "status_matrix"));

    // The errors chip jumps to the first error.
    chip("footer_errors")->click();
    // The session counts lines from 0, so foo on the third line is 2 here and Ln 3 in the footer.
    QCOMPARE(m_harness->c().pane(kiv::EditorPane::Main).activeLine(), 2);
    QCOMPARE(chip("footer_lines")->value(), QStringLiteral("Ln 3 of 5"));
    Q_UNUSED(bar);
  }

  // A language chosen anywhere (the title bar's menu, the settings) reaches the bar at once, without
  // waiting for the next key.
  void aNewLanguageShowsAtOnce() {
    // No language is stored and the system reports en_US, so the bar starts in English on any
    // machine. The scope puts this controller in place for the length of the test.
    LocaleController locale([] { return std::optional<QString>(); }, [] { return QStringLiteral("en_US"); });
    LocaleController::ScopedInstance scope(locale);
    m_harness->startWithSheets({"1\n2\n3\n4"});
    m_harness->advance(1000);
    make();
    QCOMPARE(chip("footer_lines")->label(), QStringLiteral("Lines"));
    locale.setLanguage(AppLanguage::french);
    QTRY_COMPARE(chip("footer_lines")->label(), QStringLiteral("Lignes"));
    locale.setLanguage(AppLanguage::english);
    QTRY_COMPARE(chip("footer_lines")->label(), QStringLiteral("Lines"));
  }

  // A new result or a caret move leaves the bar's widgets and changes their texts in place; a
  // theme change makes them again.
  void theBarIsMadeAgainOnlyWhenWhatItShowsChanges() {
    m_harness->startWithSheets({"1\n2\nfoo\nbar\n5"});
    m_harness->advance(1000);
    make();
    // A guarded pointer turns null when its chip is deleted. A rebuilt chip therefore cannot pass
    // for the old one, even at the same address.
    const QPointer<TelemetryChip> lines = chip("footer_lines");
    QVERIFY(lines);
    // The signals are sent by hand with no new figures behind them; the bar must not rebuild just
    // because it was told to look again.
    emit m_harness->c().pane(kiv::EditorPane::Main).metricsChanged();
    emit m_harness->c().pane(kiv::EditorPane::Main).aggregatesChanged();
    settleFooter();
    QCOMPARE(chip("footer_lines"), lines.data());
    chip("footer_errors")->click();
    settleFooter();
    QCOMPARE(chip("footer_lines")->value(), QStringLiteral("Ln 3 of 5"));
    QCOMPARE(chip("footer_lines"), lines.data());
    // A theme change rebuilds even though no figure changed.
    const QPointer<TelemetryChip> before = chip("footer_lines");
    m_settings->theme.cycleNextTheme();
    settleFooter();
    // The old chip's pointer is null once it is deleted, so this needs a new chip to exist: with
    // none found, both sides would be null and the check would fail.
    QVERIFY(chip("footer_lines") != before.data());
  }

  void advancedModeShowsTheEngineFigures() {
    m_harness->startWithSheets({"1000000\n2\n# note"});
    m_harness->advance(1000);
    m_harness->uiPrefs->setAdvancedStatusBar(true);
    make();
    QCOMPARE(chip("footer_tabs")->value(), QStringLiteral("A (1/1)"));
    // The note line counts among the three lines but not among the calculated ones.
    QCOMPARE(chip("footer_lines")->value(), QStringLiteral("Ln 3 \u2022 3 (2 calc)"));
    // The theme button names the key that cycles the theme (Ctrl+Shift+T reopens a closed sheet).
    auto* theme = m_window->findChild<FooterIconButton*>(QStringLiteral("footer_theme"));
    QVERIFY(theme && theme->toolTip().endsWith(QStringLiteral(" (F10)")));
    // The sum is 1000002, which is past one million and so goes to exponent form; the average of
    // 500001 is below it and is only grouped.
    QCOMPARE(chip("footer_sum")->value(), QStringLiteral("1.00e+6"));
    QCOMPARE(chip("footer_sum")->label(), QStringLiteral("SUM"));
    QCOMPARE(chip("footer_avg")->value(), QStringLiteral("500,001"));
    QCOMPARE(chip("footer_functions")->value(), QStringLiteral("0 active"));
    // The time differs from run to run, so only the unit is checked.
    QVERIFY(chip("footer_engine")->value().endsWith(QStringLiteral(" \u00B5s")));
    QVERIFY(footerElement<QWidget>(m_window.get(), "status_matrix"));
    QVERIFY(footerElement<QWidget>(m_window.get(), "footer_domain_switch"));
    // Back to the simple bar at once.
    m_harness->uiPrefs->setAdvancedStatusBar(false);
    // No settling step comes before this check: the switch has to rebuild the footer within the
    // call.
    QVERIFY(!chip("footer_tabs"));
  }

  void theRateStatusIsReadAtStartAndAfterARefresh() {
    // Ten minutes old, well under a day, so the label shows the number of currencies and not an
    // age.
    m_status =
        FxStatusDto{true, static_cast<uint64_t>(QDateTime::currentSecsSinceEpoch() - 600), "live", 162};
    m_harness->startWithSheets({"1"});
    EditorStatusBar& bar = make();
    QCOMPARE(m_fxReads, 1);
    QCOMPARE(chip("footer_fx")->value(), QStringLiteral("FX: Live (162 FX)"));
    // Changing the source shows nothing yet; the footer keeps the 162 it has read until a refresh
    // leads to a new read.
    m_status->currency_count = 170;
    // Each call asks for rates and gets a timer of its own. The bar counts as refreshing until
    // both have run out, so the first to finish must not clear the state for the second.
    bar.refreshFx();
    bar.refreshFx();
    QCOMPARE(m_refreshes, 2);
    QVERIFY(bar.isRefreshingFx());
    QVERIFY(bar.footer().inputs().isRefreshingFx);
    m_timers.at(0)->advance(std::chrono::milliseconds(1200));
    QVERIFY(bar.isRefreshingFx());  // the second refresh is still settling
    m_timers.at(1)->advance(std::chrono::milliseconds(1200));
    QVERIFY(!bar.isRefreshingFx());
    // One read when the bar was made and one after each of the two timers.
    QCOMPARE(m_fxReads, 3);
    QCOMPARE(chip("footer_fx")->value(), QStringLiteral("FX: Live (170 FX)"));
    // A failing read keeps the last status.
    m_status.reset();
    bar.loadFxStatus();
    QCOMPARE(chip("footer_fx")->value(), QStringLiteral("FX: Live (170 FX)"));
  }

  void theSwitchesChangeTheSettingsOnlyWhenTheyDiffer() {
    m_harness->startWithSheets({"1/3"});
    m_harness->uiPrefs->setAdvancedStatusBar(true);
    make();
    // The engine's call count is the yardstick: a click on the option already chosen must not
    // cause another evaluation.
    const int evaluations = m_harness->engine.calls.size();
    FooterSegment* decimal = footerElement<FooterSegment>(m_window.get(), "footer_decimal");
    QVERIFY(decimal->isActive());
    decimal->click();
    QCOMPARE(m_harness->engine.calls.size(), evaluations);
    footerElement<FooterSegment>(m_window.get(), "footer_exact")->click();
    QVERIFY(m_settings->controller->preferences().exactMode);
    QVERIFY(m_harness->engine.calls.size() > evaluations);
    QVERIFY(footerElement<FooterSegment>(m_window.get(), "footer_exact")->isActive());

    footerElement<FooterSegment>(m_window.get(), "footer_domain_real")->click();
    QCOMPARE(m_settings->controller->preferences().factorDomain, QStringLiteral("real"));
    const int afterDomain = m_harness->engine.calls.size();
    // The second click on the same domain finds nothing to change, so the count stays where the
    // first click left it.
    footerElement<FooterSegment>(m_window.get(), "footer_domain_real")->click();
    QCOMPARE(m_harness->engine.calls.size(), afterDomain);
  }

  void aNarrowWindowHidesTheRateTextAndTheTrailingControls() {
    m_harness->startWithSheets({"1"});
    // 599 is the widest compact width; at 600 the full bar returns, as the resize below shows.
    m_window->resize(599, 200);
    make();
    QVERIFY(footer().inputs().compact);
    // The chip itself remains in the compact bar with its text left out, and the refresh button
    // stays beside it.
    QCOMPARE(chip("footer_fx")->value(), QString());
    QVERIFY(footerElement<QWidget>(m_window.get(), "footer_fx_refresh"));
    QVERIFY(footerElement<QWidget>(m_window.get(), "footer_settings"));
    QVERIFY(!footerElement<QWidget>(m_window.get(), "status_samples"));
    QVERIFY(!footerElement<QWidget>(m_window.get(), "footer_zoom"));
    m_window->resize(600, 200);
    QTRY_VERIFY(!footer().inputs().compact);
    QVERIFY(footerElement<QWidget>(m_window.get(), "status_samples"));
  }

  void theZoomControlsAndTheSamplesMenu() {
    m_harness->startWithSheets({"1"});
    make();
    footerElement<FooterIconButton>(m_window.get(), "footer_zoom_in")->click();
    // One step up goes from 14.5 to 16, and clicking the zoom chip returns to 14.5, the size shown
    // as 100%.
    QCOMPARE(m_harness->c().fontSize(), 16.0);
    QCOMPARE(chip("footer_zoom")->value(), QStringLiteral("110%"));
    chip("footer_zoom")->click();
    QCOMPARE(m_harness->c().fontSize(), 14.5);

    // The menu follows the catalog's order, so an item's index is also its sample's index.
    // Choosing one opens it as a new page and leaves the existing pages in place.
    QMenu* menu = m_bar->makeSamplesMenu(m_window.get());
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), SampleDocuments::catalog().size());
    QCOMPARE(items.first()->text(), SampleDocuments::catalog().first().title);
    const int pages = m_harness->c().pages().size();
    items.at(1)->trigger();
    QCOMPARE(m_harness->c().pages().size(), pages + 1);
    QCOMPARE(m_harness->c().activePage().title, SampleDocuments::catalog().at(1).title);
  }

  void theFooterDrawsTheFixedMeaningColours() {
    TelemetryFooterBar bar;
    TelemetryFooterInputs in;
    in.advanced = true;
    // Just below the border: 999 microseconds must not have the warning colour yet, and 1000 must.
    // The same inputs are set again with only the time changed, so the footer has to recolour the
    // chip for that alone.
    in.evalMicros = 999;
    in.errorLines = 1;
    in.activeFunctionsCount = 2;
    in.themeName = QStringLiteral("Obsidian");
    in.themeKeys = QStringLiteral("F10");
    bar.setInputs(in);
    settleFooter();
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_errors")->value(), QStringLiteral("1 error"));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_functions")->value(), QStringLiteral("2 active"));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_functions")->color(),
             std::optional<QColor>(QColor(0x81, 0x8C, 0xF8)));
    QVERIFY(bar.findChild<TelemetryChip*>("footer_engine")->color() !=
            std::optional<QColor>(QColor(0xFB, 0xBF, 0x24)));
    in.evalMicros = 1000;
    bar.setInputs(in);
    settleFooter();
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_engine")->value(), QStringLiteral("1000 \u00B5s"));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_engine")->color(),
             std::optional<QColor>(QColor(0xFB, 0xBF, 0x24)));
    QCOMPARE(bar.findChild<FooterIconButton*>("footer_theme")->accessibleName(),
             QStringLiteral("Theme: Obsidian (F10)"));
  }

  void aWideLeftGroupScrollsSidewaysAndTheRightGroupStays() {
    TelemetryFooterBar bar;
    TelemetryFooterInputs in;
    in.advanced = true;
    // The long title together with the advanced chips makes the left group wider than the 500
    // pixels of the bar.
    in.tabLabel = QStringLiteral("A rather long sheet title (1/1)");
    bar.setInputs(in);
    bar.resize(500, TelemetryFooterBar::kBarHeight);
    bar.show();
    settleFooter();
    QScrollArea* left = bar.findChild<QScrollArea*>(QStringLiteral("footer_left_scroller"));
    QTRY_VERIFY(left->horizontalScrollBar()->maximum() > 0);
    // The wheel turns vertically, two notches of 120 down, and the left group has to take that as
    // a move to the right, since it has no vertical way to go.
    QWheelEvent wheel(QPointF(10, 10), left->viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(left->viewport(), &wheel);
    QVERIFY(left->horizontalScrollBar()->value() > 0);
    QVERIFY(bar.findChild<QWidget*>(QStringLiteral("footer_settings"))->isVisible());
  }

 private:
  // Call it after the harness has its sheets and after any setting the bar should open with. It
  // returns once the window is shown and the footer has settled, so tests can read chips straight
  // away.
  EditorStatusBar& make() {
    StatusBarServices services;
    services.settings = m_settings->controller.get();
    services.theme = &m_settings->theme;
    services.uiPrefs = m_harness->uiPrefs.get();
    // Reads m_status at the moment of the call, so a test changes what the next read finds by
    // assigning to it.
    services.readFxStatus = [this] {
      ++m_fxReads;
      return m_status;
    };
    services.refreshRates = [this] { ++m_refreshes; };
    services.makeTimer = [this] {
      auto timer = std::make_unique<ManualTimer>();
      // Ownership goes to the bar while the test keeps a plain pointer to advance the timer.
      // Timers are listed in the order they were made, so index 0 belongs to the first refresh.
      m_timers.push_back(timer.get());
      return timer;
    };
    // Pointers left from an earlier test no longer point to live timers, so the list is emptied
    // before the new bar can add to it.
    m_timers.clear();
    m_bar = new EditorStatusBar(m_harness->c(), services, m_window.get());
    m_bar->setGeometry(0, 170, m_window->width(), 30);
    m_window->show();
    settleFooter();
    return *m_bar;
  }
  TelemetryFooterBar& footer() { return m_bar->footer(); }
  TelemetryChip* chip(const char* name) { return footerElement(m_window.get(), QString::fromLatin1(name)); }

  std::unique_ptr<DocumentHarness> m_harness;
  std::unique_ptr<SettingsRig> m_settings;
  std::unique_ptr<QWidget> m_window;
  // Owned by m_window, so it is valid from make() until cleanup() destroys the window.
  EditorStatusBar* m_bar = nullptr;
  std::vector<ManualTimer*> m_timers;
  std::optional<FxStatusDto> m_status;
  int m_fxReads = 0;
  int m_refreshes = 0;
};

KIV_TEST_MAIN(StatusBarTest)
#include "status_bar_test.moc"
