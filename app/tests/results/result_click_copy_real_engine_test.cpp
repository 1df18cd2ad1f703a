/*
 * Types one line into a window backed by the built engine, clicks its result and compares the
 * clipboard and the toast with the expected texts. Each data row sets the copy format in its own
 * settings rig before the window is made, then waits for the evaluation and for a plain result
 * row. The raw cases dwell on numbers that a double cannot hold exactly.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/scripted_editor.h"
#include "support/settings_rig.h"
#include "support/test_main.h"

using namespace kiv;

// A click on a result copies what the "copy on result click" setting asks for: with "Raw Number",
// the bare number the line computed, named in the toast; with "Formatted", the text as shown.
class ResultClickCopyRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void aClickCopiesWhatTheSettingAsksFor_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("toast");
    // The column shows this value as a full integer, 1,000,000,000,000,000, so its digits are
    // copied without the ".0" that a float of this size would get.
    QTest::newRow("raw 1e15") << "raw"
                              << "1e15"
                              << "1000000000000000"
                              << "Copied to clipboard: 1000000000000000";
    // 2^53 + 1 has no double of its own; going through one would copy ...992, so the last digit
    // proves that the exact value survives.
    QTest::newRow("raw 2^53 + 1") << "raw"
                                  << "2^53 + 1"
                                  << "9007199254740993"
                                  << "Copied to clipboard: 9007199254740993";
    QTest::newRow("raw 2^60 + 1") << "raw"
                                  << "2^60 + 1"
                                  << "1152921504606846977"
                                  << "Copied to clipboard: 1152921504606846977";
    QTest::newRow("raw 10^16 + 1") << "raw"
                                   << "10^16 + 1"
                                   << "10000000000000001"
                                   << "Copied to clipboard: 10000000000000001";
    // A computed float keeps its ".0", which tells it from an exact integer of the same size.
    QTest::newRow("raw computed float") << "raw"
                                        << "2^60 * exp(0.5)"
                                        << "1900846208092904400.0"
                                        << "Copied to clipboard: 1900846208092904400.0";
    QTest::newRow("raw third") << "raw"
                               << "1/3"
                               << "0.3333333333333333"
                               << "Copied to clipboard: 0.3333333333333333";
    QTest::newRow("raw whole") << "raw"
                               << "6 * 7"
                               << "42"
                               << "Copied to clipboard: 42";
    QTest::newRow("raw negative half") << "raw"
                                       << "-5/2"
                                       << "-2.5"
                                       << "Copied to clipboard: -2.5";
    // The formatted copy takes the separators along, and its toast names no value.
    QTest::newRow("formatted 1e15") << "formatted"
                                    << "1e15"
                                    << "1,000,000,000,000,000"
                                    << "Copied to clipboard";
  }
  void aClickCopiesWhatTheSettingAsksFor() {
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(QString, copied);
    QFETCH(QString, toast);
    test::SettingsRig rig;
    // The scope comes before the window, so the window runs with this rig's settings from the
    // start.
    SettingsController::ScopedInstance settingsScope(rig.settings());
    rig.settings().setCopyFormatOnResultClick(format);

    test::RealEngineWindow w(EngineClient::instance());
    w.screen->resize(900, 600);
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    w.screen->controller().newPage();
    w.editor().setFocus();
    // The newline ends the line and moves the caret off it, leaving the result on row 0.
    typeInto(w.editor(), line + QStringLiteral("\n"));
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    ResultsColumn& column = w.pane().resultsColumn();
    std::optional<ResultPillLayout> row;
    // The assignment is repeated at each poll, so row ends up holding the layout that met the
    // condition, and the click below aims at its box.
    QTRY_VERIFY((row = column.rowLayout(0)) && row->view == ResultView::plainResult);

    // Set right before the click, so the comparison cannot pass on a text left by an earlier data
    // row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(&column, Qt::LeftButton, {}, row->box.center().toPoint());
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QStringList toasts;
    // Searched from the top-level window, since a toast need not be a child of the screen itself.
    for (ToastWidget* shown : w.screen->window()->findChildren<ToastWidget*>()) toasts << shown->message();
    QVERIFY2(toasts.contains(toast), qPrintable(toasts.join(QStringLiteral(" | "))));
    rig.settle();
  }
};

KIV_TEST_MAIN(ResultClickCopyRealEngineTest)
#include "result_click_copy_real_engine_test.moc"
