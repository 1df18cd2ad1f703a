/*
 * Sends Ctrl+F and Ctrl+Shift+F to the main pane's text field and checks which function window the
 * screen then holds. The order matters: the palette's keys are first tried while the studio is up,
 * and the palette is opened after Escape has removed the studio.
 */
#include <QApplication>
#include <QTest>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/functions/studio/function_palette.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The editor screen opens the function windows from its keys, one at a time.
class ScreenShortcutsTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlFOpensTheStudioAndCtrlShiftFThePalette() {
    ScriptedEditor editor;
    EditorScreen& screen = *editor.screen;
    screen.resize(1000, 700);
    screen.show();
    // Keyboard focus needs an active window; without it QApplication::focusWidget() below could be
    // null.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    EditorTextField& field = screen.editorView().mainPane().editor();
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(screen.functionStudio());
    // Goes to whichever widget has the focus now, as a real key press would, not to the field
    // behind the studio.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!screen.functionPalette());  // not over the studio
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!screen.functionStudio());
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(screen.functionPalette());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!screen.functionPalette());
  }
};

KIV_TEST_MAIN(ScreenShortcutsTest)

#include "screen_shortcuts_test.moc"
