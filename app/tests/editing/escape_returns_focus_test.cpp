/*
 * Opens the guide, the plot viewer and a tab's menu in the ways a person would, leaves them again,
 * and checks that the sheet's editor has the focus. Each slot starts from a new window whose
 * editor is focused, opens something by call, palette, chip or click, and sends Escape to
 * whichever widget holds the keyboard. Opening, closing and focus changes may take turns of the
 * event loop, so most checks poll, and each step waits for the one before it.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/help/guide_dialog.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// Escape closes the plot viewer and the guide and hands the keyboard back to the sheet, however
// they were opened: typed keys reach the sheet without a click.
class EscapeReturnsFocusTest : public QObject {
  Q_OBJECT

 private slots:
  // The waits are in order: the window has to be exposed and active before focus can settle on the
  // editor. Without that start, a later check that focus came back would prove nothing.
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    QApplication::setActiveWindow(m_editor->screen.get());
    editor().setFocus();
    QTRY_VERIFY(editor().hasFocus());
  }
  void cleanup() { m_editor.reset(); }

  void escapeOnTheGuideReturnsToTheSheet() {
    m_editor->screen->openGuide();
    QTRY_VERIFY(m_editor->screen->findChild<GuideDialog*>());
    // Escape goes to the focused widget, so it has to wait until the guide has taken the keyboard;
    // sent earlier, it would land in the sheet.
    QTRY_VERIFY(!editor().hasFocus());
    pressEscape();
    QTRY_VERIFY(!m_editor->screen->findChild<GuideDialog*>());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

  void escapeOnTheGuideOpenedFromThePaletteReturnsToTheSheet() {
    // Two changes of focus follow each other here: the palette closes, then the guide opens. The
    // sheet has to get the keyboard back although the palette's field, the last to hold it before
    // the guide, is gone.
    QPointer<CommandPalette> palette = m_editor->screen->openPalette();
    QVERIFY(palette);
    QTest::keyClicks(&palette->searchField(), QStringLiteral("guide"));
    // Return runs the first row, so the guide has to rank first for this query. The command runs
    // after the palette has closed, hence the wait for the dialog.
    QTest::keyClick(&palette->searchField(), Qt::Key_Return);
    QTRY_VERIFY(m_editor->screen->findChild<GuideDialog*>());
    pressEscape();
    QTRY_VERIFY(!m_editor->screen->findChild<GuideDialog*>());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

  // The empty sheet's "Guide" chip is clicked: the chip may take the focus, the sheet gets it back.
  void escapeOnTheGuideOpenedFromTheStartPanelReturnsToTheSheet() {
    QWidget* chip = m_editor->screen->findChild<QWidget*>(QStringLiteral("start_guide"));
    QVERIFY(chip);
    QTRY_VERIFY(chip->isVisible());
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    QTRY_VERIFY(m_editor->screen->findChild<GuideDialog*>());
    pressEscape();
    QTRY_VERIFY(!m_editor->screen->findChild<GuideDialog*>());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

  void escapeOnThePlotViewerReturnsToTheSheet() {
    PlotDataDto plot;
    plot.label = "sin(x)";
    plot.xs = {0, 1, 2};
    plot.ys = {0, 0.84, 0.91};
    plot.x_min = 0;
    plot.x_max = 2;
    plot.y_min = 0;
    plot.y_max = 1;
    // The viewer is opened from the results column and not from the editor, so focus has to return
    // to the sheet and not to the widget given as context.
    QPointer<ModalBarrier> barrier = PlotViewer::open(&view().mainPane().resultsColumn(), plot);
    QVERIFY(barrier);
    QTRY_VERIFY(!editor().hasFocus());
    pressEscape();
    QTRY_VERIFY(!barrier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

  // A click on the plot badge opens the viewer; the click itself must not keep the keyboard.
  void escapeOnThePlotViewerOpenedByAClickReturnsToTheSheet() {
    // Replaces the engine's answer to an evaluation: each line gets the default scripted result,
    // and a line that reads "plot" also gets a curve, which the column then draws as a badge.
    m_editor->engine.on<ScriptedDocumentEngine::Evaluate>(
        [](const ScriptedDocumentEngine::Evaluate::Args& args)
            -> ScriptedCalls::Answer<ScriptedDocumentEngine::Evaluate> {
          DocumentEvaluationResultDto result;
          const QStringList lines = qtText(args.text).split(QLatin1Char('\n'));
          for (qsizetype i = 0; i < lines.size(); ++i) {
            LineResultDto line = ScriptedDocumentEngine::lineResult(lines.at(i), i);
            if (lines.at(i) == QStringLiteral("plot")) {
              // The default result may mark the word as an error, so that state is cleared before
              // the plot is attached.
              line.is_error = false;
              line.error_message.reset();
              line.result = "plot";
              PlotDataDto plot;
              plot.label = "sin(x)";
              plot.xs = {0, 1, 2};
              plot.ys = {0, 0.84, 0.91};
              plot.x_max = 2;
              plot.y_max = 1;
              line.attach().plot = plot;
            }
            result.lines.push_back(line);
          }
          return result;
        });
    m_editor->controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(QStringLiteral("plot"), TextSelection::collapsed(4));
    ResultsColumn& column = view().mainPane().resultsColumn();
    // The results arrive later than the text. The row has to be laid out first, because the next
    // wait dereferences its box.
    QTRY_VERIFY(column.rowLayout(0));
    std::optional<PlotBadgeLayout> badge;
    QTRY_VERIFY((badge = column.plotBadgeAt(0, *column.rowBox(0))));
    // The badge is painted by the column and is no widget of its own, so the click goes to the
    // column at the centre of the badge's box.
    QTest::mouseClick(&column, Qt::LeftButton, {}, badge->box.center().toPoint());
    QTRY_VERIFY(m_editor->screen->findChild<PlotViewer*>());
    pressEscape();
    QTRY_VERIFY(!m_editor->screen->findChild<PlotViewer*>());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

  // A right click on a tab opens its menu; once the menu is gone, typed keys and the sheet's own
  // keys reach the sheet, whether the menu was dismissed or an entry was chosen.
  void keysReachTheSheetAfterATabMenu() {
    // The first pass dismisses the menu with Escape, the second chooses an entry; both use the
    // same window, so the text typed in the first is still there in the second.
    for (const bool choose : {false, true}) {
      ScratchpadTabStrip& strip = view().tabStrip();
      QTest::mouseClick(strip.itemAt(0), Qt::RightButton, {}, QPoint(20, 10));
      QPointer<QMenu> menu = strip.openMenu();
      QVERIFY(menu);
      QTRY_VERIFY(menu->isVisible());
      if (choose) {
        // The entry is found by its data and not by its label; the first action is just the
        // fallback.
        QAction* pin = menu->actions().constFirst();
        for (QAction* action : menu->actions()) {
          if (action->data().toString() == QStringLiteral("pin")) pin = action;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pin).center());
      } else {
        QTest::keyClick(menu, Qt::Key_Escape);
      }
      // The menu may be hidden or already deleted, and either counts as gone.
      QTRY_VERIFY(!menu || !menu->isVisible());
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
      // The length is taken anew in each pass, so three more characters prove that "abc" arrived,
      // wherever the caret stood.
      const QString before = editor().toPlainText();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
      QCOMPARE(editor().toPlainText().size(), before.size() + 3);
    }
    // Plain typing could work while shortcuts don't, so Ctrl+H is tried as well: it must open the
    // find bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(view().findBar());
  }

 private:
  // Sends Escape to the focused widget and not to a named dialog, so a dialog that failed to take
  // the keyboard doesn't get the key.
  void pressEscape() {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Escape);
  }
  SplitEditorView& view() { return m_editor->screen->editorView(); }
  EditorTextField& editor() { return view().mainPane().editor(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(EscapeReturnsFocusTest)
#include "escape_returns_focus_test.moc"
