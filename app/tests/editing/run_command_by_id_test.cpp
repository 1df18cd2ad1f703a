/*
 * Runs palette commands by an id derived from their title, both directly and through the start-up
 * path that waits for the first results. The editor is created before each test but not shown,
 * because the start-up test needs a time before any results exist; tests that need a visible
 * screen call showScreen() themselves. Outcomes are read from the find bar's state, from the plot
 * windows and modal barriers found under the screen, and from toast messages.
 */
#include <QTest>
#include <set>

#include "kiv/app/app/start_command.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/command/palette_command.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Collects the messages of all toasts that are still children of the window, at any depth.
QStringList runCommandToasts(QWidget* window) {
  QStringList messages;
  for (ToastWidget* toast : window->findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

}  // namespace

// A command of the command palette run by its id: the id a title gives, running it at once, and
// running it at start once the screen shows its first results.
class RunCommandByIdTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_editor = std::make_unique<ScriptedEditor>(); }
  void cleanup() { m_editor.reset(); }

  // Each row is a title and the id expected from it. Runs of spaces and punctuation become one
  // hyphen between words and leave none at the ends: "Save as / export…" gives "save-as-export".
  void theIdIsTheTitleInLowerCaseWithItsWordsJoined_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("id");
    QTest::newRow("one word") << "Settings"
                              << "settings";
    QTest::newRow("ellipsis") << "Open file…"
                              << "open-file";
    QTest::newRow("slash") << "Save as / export…"
                           << "save-as-export";
    QTest::newRow("colon") << "Theme: Tokyo Night"
                           << "theme-tokyo-night";
    QTest::newRow("quotes and digits") << "Switch to \"Sheet 2\""
                                       << "switch-to-sheet-2";
    // Lower-casing covers letters beyond ASCII, and they are kept as they are, not replaced by
    // plain ones.
    QTest::newRow("letters beyond ASCII") << "Größe Ändern"
                                          << "größe-ändern";
    // A title without letters or digits gives an empty id, which the next test forbids for real
    // commands.
    QTest::newRow("no letters") << " … "
                                << "";
  }
  void theIdIsTheTitleInLowerCaseWithItsWordsJoined() {
    QFETCH(QString, title);
    QFETCH(QString, id);
    QCOMPARE(paletteCommandId(title), id);
  }

  void everyCommandOfTheScreenHasAnIdOfItsOwn() {
    std::set<QString> ids;
    for (const PaletteCommand& command : m_editor->screen->buildCommands()) {
      QVERIFY2(!command.id().isEmpty(), qPrintable(command.title));
      // insert() reports false in second when the id is already in the set, so two titles that
      // reduce to the same id fail here.
      QVERIFY2(ids.insert(command.id()).second, qPrintable(command.id()));
    }
  }

  void runCommandRunsTheCommandOfThatIdAtOnce() {
    QVERIFY(!m_editor->controller().findReplace().barVisible());
    QVERIFY(m_editor->screen->runCommand(QStringLiteral("find-and-replace")));
    QVERIFY(m_editor->controller().findReplace().barVisible());
    // One missing letter is enough for a refusal: ids match whole, not by prefix, and the return
    // value tells that nothing ran.
    QVERIFY(!m_editor->screen->runCommand(QStringLiteral("find-and-replac")));
  }

  void theStartCommandRunsOnceTheScreenShowsItsResults() {
    QStringList reported;
    runCommandAtStart(*m_editor->screen, QStringLiteral("find-and-replace"),
                      [&reported](const QString& message) { reported << message; });
    // Gives a command that fires too early the time to show itself.
    QTest::qWait(50);
    QVERIFY(!m_editor->controller().findReplace().barVisible());  // not shown yet
    showScreen();
    QVERIFY(m_editor->controller().pane(EditorPane::Main).result());
    QTRY_VERIFY(m_editor->controller().findReplace().barVisible());
    QCOMPARE(reported, QStringList());
    // Once only: closing the bar and evaluating again leaves it closed.
    m_editor->controller().findReplace().setBarVisible(false);
    // A fresh evaluation would run the command again if the start-up hook were still waiting for
    // results.
    m_editor->controller().reevaluate();
    QTest::qWait(50);
    QVERIFY(!m_editor->controller().findReplace().barVisible());
  }

  void anUnknownIdIsReportedAndRunsNothing() {
    showScreen();
    QStringList reported;
    // Here the screen is already shown when the command is registered, the reverse of the order in
    // the test above.
    runCommandAtStart(*m_editor->screen, QStringLiteral("open-the-pod-bay-doors"),
                      [&reported](const QString& message) { reported << message; });
    QTRY_COMPARE(reported, QStringList{"The command palette has no command \"open-the-pod-bay-doors\"."});
    QVERIFY(!m_editor->screen->findChild<ModalBarrier*>());
  }

  void thePlotCommandOpensThePlotOfTheCaretLine() {
    // Attaches a curve or a surface by the text of the line, so the sheet needs no real plot
    // expressions.
    m_editor->engine.adjustLine = [](LineResultDto& result, const QString& line) {
      if (line == QStringLiteral("curve"))
        result.attach().plot = test::sampledPlot("x", 0, 1, 3, [](double x) { return x; });
      if (line == QStringLiteral("surface"))
        result.attach().plot3d = test::gridSurface("x*y", 3, 3, [](double x, double y) { return x * y; });
    };
    showScreen();
    const QString text = QStringLiteral("curve\nsurface\n1");
    const auto runAtLine = [&](int offset) {
      // Offsets count characters of the whole text: "curve" starts at 0, "surface" at 6 and "1" at
      // 14. So 2 falls in the first line, 8 in the second, and 15 is the end of the third.
      m_editor->controller().pane(EditorPane::Main).editor().setValue(text, TextSelection::collapsed(offset));
      QTRY_VERIFY(m_editor->controller().pane(EditorPane::Main).result() &&
                  m_editor->controller().pane(EditorPane::Main).result()->lines.size() == 3);
      // The command counts as run even on the line without a plot, where its only effect is a
      // toast.
      QVERIFY(m_editor->screen->runCommand(QStringLiteral("open-plot-of-current-line")));
    };
    runAtLine(2);
    QVERIFY(m_editor->screen->findChild<PlotViewer*>());
    m_editor->screen->findChild<ModalBarrier*>()->close();
    // The barrier must be gone before the next run, or the searches below could find the old
    // window.
    QTRY_VERIFY(!m_editor->screen->findChild<ModalBarrier*>());

    runAtLine(8);
    QVERIFY(m_editor->screen->findChild<Plot3dStudio*>());
    QVERIFY(!m_editor->screen->findChild<PlotViewer*>());
    m_editor->screen->findChild<ModalBarrier*>()->close();
    QTRY_VERIFY(!m_editor->screen->findChild<ModalBarrier*>());

    runAtLine(15);
    QVERIFY(!m_editor->screen->findChild<ModalBarrier*>());
    QTRY_VERIFY(runCommandToasts(m_editor->screen.get()).contains(QStringLiteral("No plot on this line")));
  }

 private:
  void showScreen() {
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(RunCommandByIdTest)
#include "run_command_by_id_test.moc"
