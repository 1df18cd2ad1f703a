#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/footer_chips.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The editor screen over a document controller with the scripted engine: keys typed into the
// editor are evaluated at once (the scripted engine answers in no time) and the results column
// shows them.
class EditorScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_screen = m_editor->screen.get();
    m_screen->resize(1000, 600);
    results().setErrorTimers([this] { return m_editor->manualTimer(); });
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
    editor().setFocus();
  }
  void cleanup() { m_editor.reset(); }

  void typedLinesShowTheirResultsLevelWithThem() {
    type("1 + 2\n3 * 4\n# a note\n\n7");
    QCOMPARE(m_editor->engine.evaluated.last(), QStringLiteral("1 + 2\n3 * 4\n# a note\n\n7"));
    QCOMPARE(results().rowCount(), 5);
    const std::vector<std::pair<ResultView, QString>> expected = {{ResultView::plainResult, "3"},
                                                                  {ResultView::plainResult, "12"},
                                                                  {ResultView::commentDash, "—"},
                                                                  {ResultView::nothing, ""},
                                                                  {ResultView::plainResult, "7"}};
    for (int line = 0; line < 5; ++line) {
      const std::optional<ResultPillLayout> layout = results().rowLayout(line);
      QVERIFY(layout);
      QCOMPARE(layout->view, expected[static_cast<size_t>(line)].first);
      if (!expected[static_cast<size_t>(line)].second.isEmpty()) {
        QVERIFY2(shows(*layout, expected[static_cast<size_t>(line)].second),
                 qPrintable(QString::number(line)));
      }
      // The row and the text line share one top, in the same coordinates of the pane.
      QCOMPARE(results().rowBox(line)->top(), textLineTop(line));
      QCOMPARE(results().rowBox(line)->height(), pane().lineHeight());
    }
    QCOMPARE(results().activeRow(), 4);
  }

  // A failing engine shows in the footer as a red chip whose tooltip is the error; the results stay
  // as they were, and the chip goes with the next good evaluation.
  void aFailingEngineShowsInTheFooter() {
    type("1 + 2");
    QVERIFY(!footerElement(m_screen, "footer_engine_error"));
    m_editor->engine.failure = QStringLiteral("the engine stopped");
    type("0");
    const TelemetryChip* chip = footerElement(m_screen, "footer_engine_error");
    QVERIFY(chip);
    QCOMPARE(chip->value(), QStringLiteral("Engine error"));
    QCOMPARE(chip->toolTip(), QStringLiteral("Calculation engine error: the engine stopped"));
    QCOMPARE(chip->color(), std::optional<QColor>(QColor(0xEF, 0x44, 0x44)));
    QVERIFY(shows(*results().rowLayout(0), "3"));
    m_editor->engine.failure.reset();
    type("0");
    QVERIFY(!footerElement(m_screen, "footer_engine_error"));
  }

  void anErrorOnTheCaretLineWaitsAndAnyOtherShowsAtOnce() {
    type("foo");
    QCOMPARE(results().rowLayout(0)->view, ResultView::nothing);
    fireTimers();
    QCOMPARE(results().rowLayout(0)->view, ResultView::errorMarker);
    QVERIFY(shows(*results().rowLayout(0), QStringLiteral("Unknown name")));

    // A line still being typed never shows its error.
    type("\n2 +");
    fireTimers();
    QCOMPARE(results().rowLayout(1)->view, ResultView::nothing);

    // An erroneous line the caret has left shows its error without waiting.
    type("\nbar");
    QCOMPARE(results().rowLayout(2)->view, ResultView::nothing);
    QTest::keyClick(&editor(), Qt::Key_Up);
    QCOMPARE(results().activeRow(), 1);
    QCOMPARE(results().rowLayout(2)->view, ResultView::errorMarker);
  }

  void clickingAResultCopiesIt() {
    type("20 * 21");
    const std::optional<ResultPillLayout> layout = results().rowLayout(0);
    QVERIFY(layout && !layout->box.isEmpty());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(&results(), Qt::LeftButton, {}, layout->box.center().toPoint());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("420"));
  }

  void editorKeysRunDocumentCommands() {
    type("1\n2\n3");
    QTest::keyClick(&editor(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(controller().pane(kiv::EditorPane::Main).editor().text(), QStringLiteral("1\n2"));
    QTest::keyClick(&editor(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(controller().pane(kiv::EditorPane::Main).editor().text(), QStringLiteral("2\n1"));
    // Ctrl+T belongs to the view's table, which the editor passes on to.
    const int pages = controller().pages().size();
    QTest::keyClick(&editor(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(controller().pages().size(), pages + 1);
    QVERIFY(editor().document()->isEmpty());
    // The new sheet's text is written whole; its lines keep the grid.
    type("5\n6");
    QCOMPARE(results().rowBox(1)->top(), textLineTop(1));
  }

  void anEmptySheetShowsTheHintsAndStartPanelUntilTyped() {
    QVERIFY(editor().document()->isEmpty());
    const EmptyPageOverlay& overlay = m_screen->editorView().mainOverlay();
    QVERIFY(overlay.isShown());
    QVERIFY(overlay.startPanel() && overlay.startPanel()->isVisible());
    QCOMPARE(overlay.hints()->texts().examples.first(),
             QStringLiteral("5 servers * 120 USD + 15% tax in EUR"));
    type("1");
    QVERIFY(!overlay.isShown());
  }

  void theStartPanelOffersTheNewestThreeRecentFilesAndQuickStart() {
    UiPrefs::instance().setRecentFiles({"/a.kiv", "/b.kiv", "/c.kiv", "/d.kiv", "/e.kiv"});
    const EmptyPageOverlay& overlay = m_screen->editorView().mainOverlay();
    const_cast<EmptyPageOverlay&>(overlay).refresh();
    const QList<AppButton*> recent =
        overlay.startPanel()->findChildren<AppButton*>(QStringLiteral("start_recent"));
    QCOMPARE(recent.size(), 3);
    QCOMPARE(recent.first()->options().label, QStringLiteral("/a.kiv"));

    // A recent file that cannot be read leaves the list.
    recent.first()->click();
    QVERIFY(!UiPrefs::instance().recentFiles().contains(QStringLiteral("/a.kiv")));

    // Quick Start opens the sample once; a second press switches to it.
    auto* quick = overlay.startPanel()->findChild<AppButton*>(QStringLiteral("start_quick"));
    QVERIFY(quick);
    const int pages = controller().pages().size();
    quick->click();
    QCOMPARE(controller().pages().size(), pages + 1);
    QCOMPARE(controller().activePage().title, QStringLiteral("Quick Start"));
    controller().newPage();
    m_screen->openQuickStart();
    QCOMPARE(controller().pages().size(), pages + 2);
    QCOMPARE(controller().activePage().title, QStringLiteral("Quick Start"));
    UiPrefs::instance().setRecentFiles({});
  }

  // The row of the line being typed shows that the evaluation is working while it runs past half
  // a second, in place of its last result, and its result again once the answer comes.
  void aRunningEvaluationMarksItsRowAsWorking() {
    type("1\n2");
    QVERIFY(results().rowLayout(1).has_value());
    m_editor->engine.holdSent = true;
    type("5");
    m_editor->advanceTimers(std::chrono::milliseconds(499));
    QCOMPARE(results().busyRow(), std::optional<int>());
    m_editor->advanceTimers(std::chrono::milliseconds(1));
    QCOMPARE(results().busyRow(), std::optional<int>(1));
    QVERIFY(!results().grab().isNull());  // painted with the mark in the row
    m_editor->engine.releaseHeld();
    QCOMPARE(results().busyRow(), std::optional<int>());
    QVERIFY(shows(*results().rowLayout(1), QStringLiteral("25")));
  }

  void aTapFarBelowTheTextPutsTheCaretAtItsEnd() {
    type("1\n2\n345678");
    editor().setTextCursor(QTextCursor(editor().document()));
    const int below = qRound(textLineTop(2) + pane().lineHeight() + 40);
    QTest::mouseClick(editor().viewport(), Qt::LeftButton, {}, QPoint(13, below));
    QCOMPARE(editor().textCursor().position(), 10);
    QVERIFY(!editor().textCursor().hasSelection());
  }

 private:
  DocumentController& controller() { return m_screen->controller(); }
  WorkspacePane& pane() { return m_screen->editorView().mainPane(); }
  EditorTextField& editor() { return pane().editor(); }
  ResultsColumn& results() { return pane().resultsColumn(); }

  void type(const QString& text) { typeInto(editor(), text); }

  double textLineTop(int line) {
    const QTextBlock block = editor().document()->findBlockByNumber(line);
    const double top =
        editor().document()->documentLayout()->blockBoundingRect(block).top() - editor().scrollOffset();
    // Both columns start at the pane's top.
    return top + editor().geometry().top() - results().geometry().top();
  }

  static bool shows(const ResultPillLayout& layout, const QString& text) {
    for (const PillText& part : layout.texts) {
      if (part.text == text) return true;
    }
    return false;
  }

  void fireTimers() { m_editor->advanceTimers(std::chrono::milliseconds(400)); }

  std::unique_ptr<ScriptedEditor> m_editor;
  EditorScreen* m_screen = nullptr;
};

KIV_TEST_MAIN(EditorScreenTest)
#include "editor_screen_test.moc"
