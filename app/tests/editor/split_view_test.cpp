/*
 * Drives a real editor screen with synthetic keys, mouse events and resizes, then compares pane
 * geometry, sheet text and computed results. Qt Test runs init() and cleanup() around each test
 * slot, so every test begins with a fresh editor. Input goes to the widgets, while the checks read
 * both the widgets and the document controller, which shows that the two agree. The line number
 * preference and the theme are process-wide, so changes to them outlive the editor and have to be
 * put back.
 */
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "support/test_main.h"

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/results/row_geometry.h"
#include "kiv/app/features/editor/views/detached_pane_header.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/split_divider.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/matrix/matrix_builder_dialog.h"
#include "support/scripted_editor.h"

using namespace kiv;

// The split editor view: one pane or two, the shared results ratio, and the preferences it follows.
class SplitViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1200, 700);
    m_editor->screen->show();
    // Waits for the window to be on screen, because the tests read laid-out widths and send input
    // to its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }
  // The preference is set back here as well as in the test's own flow because cleanup() also runs
  // after a failed check, which leaves the test slot early.
  void cleanup() {
    UiPrefs::instance().setShowLineNumbers(true);
    m_editor.reset();
  }

  void aSecondSheetBesideTheActiveOneGetsItsOwnPane() {
    QVERIFY(!view().isTwoPane());
    QVERIFY(!view().detachedPane().isVisible());
    // The main sheet gets its own text first, so that the later checks can tell whether typing in
    // the detached pane leaks into it.
    typeInto(view().mainPane().editor(), QStringLiteral("1 + 1"));
    controller().toggleSplitScreen();
    QVERIFY(view().isTwoPane());
    QVERIFY(view().detachedPane().isVisible());
    // Two panes of at least 320 share the width; the detached one sits under its header.
    QVERIFY(view().mainPane().width() >= 320);
    QVERIFY(view().detachedPane().width() >= 320);
    QCOMPARE(view().detachedPane().y(), 28);

    // Typing in the detached editor goes to the detached sheet and its own results.
    EditorTextField& detached = view().detachedPane().editor();
    detached.setFocus();
    // Selects everything, so the typed text replaces whatever the detached sheet holds and the
    // exact comparison below works.
    QTest::keyClick(&detached, Qt::Key_A, Qt::ControlModifier);
    typeInto(detached, QStringLiteral("2 * 21"));
    QCOMPARE(controller().pane(kiv::EditorPane::Detached).editor().text(), QStringLiteral("2 * 21"));
    QCOMPARE(controller().pane(kiv::EditorPane::Main).editor().text(), QStringLiteral("1 + 1"));
    QVERIFY(view().detachedPane().resultsColumn().rowLayout(0));
    QCOMPARE(view().detachedPane().resultsColumn().splitRow(0)->result, QStringLiteral("42"));
    QCOMPARE(view().mainPane().resultsColumn().splitRow(0)->result, QStringLiteral("2"));

    // Ctrl+W in the detached editor closes the detached sheet: one pane again.
    QTest::keyClick(&detached, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!view().isTwoPane());
  }

  void draggingEitherResultsDividerMovesTheSharedRatio() {
    const double before = controller().splitRatio();
    SplitDivider& divider = view().mainPane().divider();
    const QPoint middle = divider.rect().center();
    QTest::mousePress(&divider, Qt::LeftButton, {}, middle);
    // The move event is built by hand to carry the left button as held: a move names no button of
    // its own, so the fourth argument is NoButton and the fifth holds the pressed one.
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(-100, 0)),
                     divider.mapToGlobal(QPointF(middle + QPoint(-100, 0))), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(&divider, &move);
    QTest::mouseRelease(&divider, Qt::LeftButton, {}, middle + QPoint(-100, 0));
    // Dragging left lowers the ratio by the share of the available width covered: with 1000 pixels
    // available, 100 pixels would take 0.6 to 0.5.
    const double expected = before - 100 / view().mainPane().availableWidth();
    QVERIFY(qAbs(controller().splitRatio() - expected) < 1e-9);
    QCOMPARE(view().mainPane().splitRatio(), controller().splitRatio());

    // A double click sets the ratio to 0.6, whatever the drag left.
    QTest::mouseDClick(&divider, Qt::LeftButton, {}, middle);
    QCOMPARE(controller().splitRatio(), 0.6);
  }

  void turningLineNumbersOffNarrowsTheGutter() {
    LineNumbersGutter& gutter = view().mainPane().gutter();
    QCOMPARE(gutter.width(), 38);
    UiPrefs::instance().setShowLineNumbers(false);
    QCOMPARE(gutter.width(), 8);
    QVERIFY(!gutter.showsNumbers());
  }

  void aNewLineHeightOfTheThemeMovesTheWholeGrid() {
    WorkspacePane& pane = view().mainPane();
    typeInto(pane.editor(), QStringLiteral("1\n2\n3"));
    ThemeController::instance().setLineHeightMultiplier(1.2);
    QCOMPARE(pane.lineHeight(), layoutLineHeight(AppTokens::current().computeLineHeight(14.5)));
    const QTextBlock third = pane.editor().document()->findBlockByNumber(2);
    // The block's rectangle is in document coordinates; taking off the scroll offset makes it
    // comparable with the results column's row box.
    const double textTop = pane.editor().document()->documentLayout()->blockBoundingRect(third).top() -
                           pane.editor().scrollOffset();
    // Blocks count from zero, so two full lines lie above the third: at a line height of 20 its
    // top would be 8 + 40 = 48.
    QCOMPARE(textTop, 8 + 2 * pane.lineHeight());
    QCOMPARE(pane.resultsColumn().rowBox(2)->top(), textTop);
    ThemeController::instance().setLineHeightMultiplier(1.6);
  }

  void ctrlMOpensTheMatrixBuilderWhoseNewPageOpensATab() {
    EditorTextField& editor = view().mainPane().editor();
    editor.setFocus();
    const int tabs = controller().pages().size();
    QTest::keyClick(&editor, Qt::Key_M, Qt::ControlModifier);
    // The shortcut hands back no pointer, so the dialog is looked up by type among the window's
    // children.
    auto* builder = m_editor->screen->window()->findChild<MatrixBuilderDialog*>();
    QVERIFY(builder);
    builder->newMatrixPage();
    QCOMPARE(controller().pages().size(), tabs + 1);
    QCOMPARE(controller().activePage().title, QStringLiteral("Matrix A"));
    QCOMPARE(controller().activePage().content, QStringLiteral("A = [1, 0; 0, 1]\n"));
  }

  // Checks both sides of the limit: at 599 pixels wide lines don't wrap, at 600 they do. Each
  // check polls, so the change may arrive after the resize.
  void narrowWindowsDoNotWrap() {
    m_editor->screen->resize(599, 500);
    QTRY_VERIFY(!view().mainPane().editor().wraps());
    m_editor->screen->resize(600, 500);
    QTRY_VERIFY(view().mainPane().editor().wraps());
  }

 private:
  // Both accessors dereference m_editor, so they are valid only between init() and cleanup().
  DocumentController& controller() { return m_editor->controller(); }
  SplitEditorView& view() { return m_editor->screen->editorView(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(SplitViewTest)
#include "split_view_test.moc"
