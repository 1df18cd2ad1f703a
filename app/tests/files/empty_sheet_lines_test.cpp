/*
 * Checks the text of the footer's lines chip for an empty sheet and for one with three lines. The
 * scripted engine is set up first, then the sheet is started and, in some rows, time is moved on.
 * A status bar is then built over that document with real settings and theme services in a
 * temporary directory, and the chip is read from it.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/status/editor_status_bar.h"
#include "support/document_harness.h"
#include "support/footer_chips.h"
#include "support/test_main.h"

using namespace kiv;

// The lines chip counts the line the caret stands on even when the sheet holds no text, whether
// the engine has answered yet or counts no lines for an empty text.
class EmptySheetLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void anEmptySheetHasOneLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("engineCountsNoLines");
    QTest::addColumn<bool>("evaluated");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty, engine counts none") << QString() << true << true << QStringLiteral("Ln 1 of 1");
    QTest::newRow("empty, not evaluated yet") << QString() << false << false << QStringLiteral("Ln 1 of 1");
    QTest::newRow("empty, engine counts one") << QString() << false << true << QStringLiteral("Ln 1 of 1");
    // The control row: a caret on the third line of three shows that the chip does not simply
    // answer 1.
    QTest::newRow("three lines") << QStringLiteral("1\n2\n3") << false << true << QStringLiteral("Ln 3 of 3");
  }
  void anEmptySheetHasOneLine() {
    QFETCH(QString, text);
    QFETCH(bool, engineCountsNoLines);
    QFETCH(bool, evaluated);
    QFETCH(QString, shown);
    DocumentHarness harness;
    if (engineCountsNoLines) {
      using Evaluate = ScriptedEngine::Evaluate;
      // A default result carries no lines. The answer is installed before the sheets start, so the
      // first evaluation already gets it.
      harness.engine.on<Evaluate>([](const Evaluate::Args&) -> ScriptedEngine::Answer<Evaluate> {
        return DocumentEvaluationResultDto{};
      });
    }
    harness.startWithSheets({text});
    // Rows that skip this read the chip without the harness's time having moved on since the
    // start.
    if (evaluated) harness.advance(1000);

    QTemporaryDir dir;
    PreferencesService compact{dir.path()};
    SettingsService files{compact, dir.path()};
    ThemeController theme{compact};
    theme.initialize();
    SettingsEngine settingsEngine;
    settingsEngine.updateConfig = [](const std::string&) { return true; };
    SettingsController settings(files, theme, settingsEngine);
    settings.applyWindowOpacity = [](double) {};
    settings.initialize();

    StatusBarServices services;
    services.settings = &settings;
    services.theme = &theme;
    services.uiPrefs = harness.uiPrefs.get();
    services.readFxStatus = [] { return std::optional<FxStatusDto>(); };
    services.refreshRates = [] {};
    services.makeTimer = [] { return std::make_unique<ManualTimer>(); };
    QWidget window;
    window.resize(1200, 200);
    auto* bar = new EditorStatusBar(harness.c(), services, &window);
    // Placed along the bottom edge: 170 + 30 is the window's height of 200.
    bar->setGeometry(0, 170, window.width(), 30);
    window.show();
    TelemetryChip* lines = footerElement(&window, QStringLiteral("footer_lines"));
    QVERIFY(lines);
    QCOMPARE(lines->value(), shown);
    // Deleting the bar also takes it off the window's list of children, so the window does not
    // delete it again. It goes before the services it was given.
    delete bar;
    // The pending write and the pool's tasks must end before the temporary directory is removed on
    // return.
    settings.lastWrite().waitForFinished();
    QThreadPool::globalInstance()->waitForDone();
  }
};

KIV_TEST_MAIN(EmptySheetLinesTest)
#include "empty_sheet_lines_test.moc"
