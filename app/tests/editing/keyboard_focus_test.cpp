/*
 * Checks where the keyboard focus lands by typing into whichever widget holds it and then reading
 * the sheet's text. A fresh scripted editor is shown before each test and destroyed after it, so
 * no text, tab or open bar carries over. Tests first move the focus away from the sheet, wait
 * until it has returned, and only then type. Because the typing helper asks the application for
 * the focused widget and never names the sheet, a lost focus shows up as missing text.
 */
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/command/command_palette.h"
#include "kiv/app/features/editor/find/find_replace_bar.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// Typed keys reach the sheet without a click: at start and whenever a tab, a rename, a dialog or
// the find bar hands the keyboard back.
class KeyboardFocusTest : public QObject {
  Q_OBJECT

 private slots:
  // The window must be exposed before a test starts, because focus changes and key events depend
  // on a shown window. A failure here makes Qt Test skip the test function.
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
  }
  void cleanup() { m_editor.reset(); }

  // The window puts the focus into its view when it is activated; the screen passes it on.
  void typingAtStartReachesTheSheet() {
    m_editor->screen->setFocus(Qt::ActiveWindowFocusReason);
    typeAtFocus("12 + 3");
    QCOMPARE(editor().toPlainText(), QStringLiteral("12 + 3"));
  }

  void typingAfterTheCommandPaletteClosesReachesTheSheet() {
    editor().setFocus();
    QPointer<CommandPalette> palette = m_editor->screen->openPalette();
    QVERIFY(palette);
    // Without this wait Escape could be sent before the palette has taken the focus, and the
    // return of the focus would not be tested.
    QTRY_VERIFY(!editor().hasFocus());
    QTest::keyClick(&palette->searchField(), Qt::Key_Escape);
    // The QPointer turns null when the palette is destroyed, so this waits for its deletion and
    // not just for it to be hidden.
    QTRY_VERIFY(!palette);
    typeAtFocus("7");
    QCOMPARE(editor().toPlainText(), QStringLiteral("7"));
  }

  void typingAfterATabIsClickedOrRenamedReachesTheSheet() {
    DocumentController& controller = m_editor->controller();
    controller.newPage();  // two empty sheets, the second one active
    const int last = static_cast<int>(controller.pages().size()) - 1;
    // Leaves the last tab inactive, so that the click below really has to switch pages.
    controller.switchPage(last - 1);
    settle();
    ScratchpadTabStrip& strip = view().tabStrip();
    QTest::mouseClick(strip.itemAt(last), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    QCOMPARE(controller.activeIndex(), last);
    typeAtFocus("1");
    QCOMPARE(editor().toPlainText(), QStringLiteral("1"));

    strip.startRename(last, QStringLiteral("Old"));
    TabRenameField* field = strip.itemAt(last)->renameField();
    QVERIFY(field);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("Costs"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(editor().hasFocus());
    typeAtFocus("2");
    // The "1" typed before the rename is still there and "2" follows it. "Costs" and the Return
    // went to the rename field only.
    QCOMPARE(editor().toPlainText(), QStringLiteral("12"));
  }

  void escapeClosesTheFindBarAfterReplaceAll() {
    editor().setFocus();
    editor().setPlainText(QStringLiteral("a b a"));
    QTest::keyClick(&editor(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(view().findBar());
    // The button is a toggle, so it is clicked only while the replace row is hidden.
    if (!view().findBar()->replaceRowShown()) {
      QTest::mouseClick(view().findBar()->findChild<QToolButton*>("find_replace_toggle"), Qt::LeftButton);
    }
    QTest::keyClicks(&view().findBar()->queryField(), "a");
    QTest::keyClicks(&view().findBar()->replacementField(), "c");
    QTest::mouseClick(view().findBar()->findChild<QPushButton*>("replace_all"), Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("c b c"));
    // Clicking the button must leave the focus in the replacement field, as the Escape below goes
    // to the focused widget.
    QCOMPARE(QApplication::focusWidget(), &view().findBar()->replacementField());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!view().findBar());
    QVERIFY(editor().hasFocus());

    // With the bar open and the caret back in the sheet, Escape still closes it.
    QTest::keyClick(&editor(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(view().findBar());
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_Escape);
    QTRY_VERIFY(!view().findBar());
    QCOMPARE(editor().toPlainText(), QStringLiteral("c b c"));
  }

 private:
  SplitEditorView& view() { return m_editor->screen->editorView(); }
  EditorTextField& editor() { return view().mainPane().editor(); }
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
  // runs on.
  void typeAtFocus(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClicks(focused, text);
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(KeyboardFocusTest)
#include "keyboard_focus_test.moc"
