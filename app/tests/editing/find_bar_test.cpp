/*
 * Drives the find and replace bar through its fields and buttons and reads the outcome from the
 * editor's text, its selection and the bar's counter. Each slot sets the text, places the caret or
 * selection, and then opens the bar with Ctrl+H; the order matters, since the bar takes its first
 * query from the selection. Positions are character offsets into the whole document, with a line
 * break counting as one.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/find/find_replace_bar.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The find and replace bar over the main editor, opened with Ctrl+H and driven with keys and clicks.
class FindBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    editor().setFocus();
  }
  void cleanup() { m_editor.reset(); }

  void aSelectedWordIsTheFirstQuery() {
    editor().setPlainText("cat dog cat\ncat");
    // Offsets 8 to 11 hold the second of three "cat"s, so the counter starts at 2 and not at 1.
    select(8, 11);
    open();
    QCOMPARE(bar().queryField().text(), QStringLiteral("cat"));
    // The query comes up selected, so typing replaces it.
    QCOMPARE(bar().queryField().selectedText(), QStringLiteral("cat"));
    QCOMPARE(counter(), QStringLiteral("2 of 3"));
  }

  void aSelectionOverTwoLinesLeavesTheQueryEmpty() {
    editor().setPlainText("ab\ncd");
    // The selection is "b", the line break and "c"; a query can't span lines, so nothing is taken
    // over.
    select(1, 4);
    open();
    QCOMPARE(bar().queryField().text(), QString());
    QCOMPARE(counter(), QString());
  }

  void countsMatchesWithoutOverlapAndCase() {
    editor().setPlainText("aaa Aa");
    open();
    QTest::keyClicks(&bar().queryField(), "aa");
    // The search goes on after the end of a match: "aa" is found at 0 and then at 4, where case is
    // ignored, but not at 1, which would overlap the first.
    QCOMPARE(bar().matches().size(), 2);
    // The dash means that the editor's selection is not one of the matches; the caret still stands
    // at the start with nothing selected.
    QCOMPARE(counter(), QStringLiteral("– of 2"));
    QTest::keyClicks(&bar().queryField(), "x");
    QCOMPARE(counter(), QStringLiteral("No results"));
    QTest::keyClick(&bar().queryField(), Qt::Key_Backspace);
    QTest::keyClick(&bar().queryField(), Qt::Key_Backspace);
    QTest::keyClick(&bar().queryField(), Qt::Key_Backspace);
    QTest::keyClicks(&bar().queryField(), "AA");
    QCOMPARE(bar().matches().size(), 2);
    QTest::mouseClick(bar().findChild<QToolButton*>("find_match_case"), Qt::LeftButton);
    QVERIFY(bar().matchCase());
    // With case respected, "AA" matches neither "aa" nor "Aa".
    QCOMPARE(bar().matches().size(), 0);
  }

  void stepsFromTheCaretAndWraps() {
    editor().setPlainText("x1 x2 x3");
    // The matches start at 0, 3 and 6. From caret 4 the next is the one at 6, and F3 then wraps to
    // 0.
    select(4, 4);
    open();
    QTest::keyClicks(&bar().queryField(), "x");
    QTest::keyClick(&bar().queryField(), Qt::Key_Return);
    QCOMPARE(selection(), std::make_pair(6, 7));
    QCOMPARE(counter(), QStringLiteral("3 of 3"));
    QTest::keyClick(&bar().queryField(), Qt::Key_F3);
    QCOMPARE(selection(), std::make_pair(0, 1));
    QTest::keyClick(&bar().queryField(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selection(), std::make_pair(6, 7));
    // With no match after the caret, Next wraps to the first; Previous before the first to the last.
    select(8, 8);
    QCOMPARE(counter(), QStringLiteral("– of 3"));
    QTest::mouseClick(bar().findChild<QToolButton*>("find_next"), Qt::LeftButton);
    QCOMPARE(selection(), std::make_pair(0, 1));
    select(0, 0);
    QTest::mouseClick(bar().findChild<QToolButton*>("find_previous"), Qt::LeftButton);
    QCOMPARE(selection(), std::make_pair(6, 7));
    // The caret stands right at the start of the middle match, which doesn't count as before it,
    // so Previous goes to 0.
    select(3, 3);
    QTest::keyClick(&bar().queryField(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selection(), std::make_pair(0, 1));
  }

  void replacesOneMatchThenTheNext() {
    editor().setPlainText("a b a b a");
    open();
    QTest::mouseClick(bar().findChild<QToolButton*>("find_replace_toggle"), Qt::LeftButton);
    QVERIFY(bar().replaceRowShown());
    QTest::keyClicks(&bar().queryField(), "a");
    QTest::keyClicks(&bar().replacementField(), "xy");
    // The matches are at 0, 4 and 8. With none selected, the first click on Replace just selects
    // the next one, at 4, and changes no text.
    select(3, 3);
    QPushButton* replace = bar().findChild<QPushButton*>("replace_one");
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("a b a b a"));
    QCOMPARE(selection(), std::make_pair(4, 5));
    // Now the selected match is replaced. The new text is one character longer, so the last match
    // moves from 8 to 9 and is selected next.
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("a b xy b a"));
    QCOMPARE(selection(), std::make_pair(9, 10));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("a b xy b xy"));
    // No wrap to the start: the caret stays after the last replacement.
    QCOMPARE(selection(), std::make_pair(11, 11));
  }

  void replaceAllWithNothingRemovesEveryMatch() {
    editor().setPlainText("1 km + 2 KM");
    open();
    bar().setReplaceRowShown(true);
    // The blank belongs to the query, so offsets 1 to 4 and 8 to 11 go and "1 + 2" is left, with
    // the caret where the first match began.
    QTest::keyClicks(&bar().queryField(), " km");
    QTest::mouseClick(bar().findChild<QPushButton*>("replace_all"), Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("1 + 2"));
    QCOMPARE(selection(), std::make_pair(1, 1));
  }

  void anEmptyQueryDoesNothing() {
    editor().setPlainText("abc");
    select(1, 1);
    open();
    bar().setReplaceRowShown(true);
    QTest::keyClick(&bar().queryField(), Qt::Key_Return);
    // An empty string can be found at every position of a text, so without a guard Replace all
    // would have endless places to act on.
    QTest::mouseClick(bar().findChild<QPushButton*>("replace_all"), Qt::LeftButton);
    QCOMPARE(editor().toPlainText(), QStringLiteral("abc"));
    QCOMPARE(selection(), std::make_pair(1, 1));
  }

  void escapeClosesAndReopeningStartsAfresh() {
    editor().setPlainText("abc");
    open();
    // Both switches are moved away from their defaults, so that finding them off after reopening
    // means they were reset.
    bar().setMatchCase(true);
    bar().setReplaceRowShown(true);
    QTest::keyClick(&bar().replacementField(), Qt::Key_Escape);
    // Closing shows in two places: the view drops its bar, and the controller's state says it is
    // hidden.
    QTRY_VERIFY(view().findBar() == nullptr);
    QVERIFY(!m_editor->controller().findReplace().barVisible());
    open();
    QVERIFY(!bar().matchCase());
    QVERIFY(!bar().replaceRowShown());
  }

  void searchesTheMainSheetWhileTheSplitShowsAnother() {
    editor().setPlainText("main main");
    // The index is kept before the new page is made, because that page becomes the active one; its
    // own index is read right after.
    const int main = m_editor->controller().activeIndex();
    m_editor->controller().newPage(QStringLiteral("Other"), QStringLiteral("main"));
    const int other = m_editor->controller().activeIndex();
    m_editor->controller().switchPage(main);
    m_editor->controller().detachTab(other);
    QVERIFY(view().isTwoPane());
    editor().setFocus();
    open();
    QTest::keyClicks(&bar().queryField(), "main");
    // The other sheet holds "main" once, so 2 means that the main pane alone was searched; both
    // together would give 3.
    QCOMPARE(bar().matches().size(), 2);
  }

 private:
  SplitEditorView& view() { return m_editor->screen->editorView(); }
  EditorTextField& editor() { return view().mainPane().editor(); }
  // Valid only while a bar is open, as it dereferences the view's pointer. It is fetched anew on
  // each call, because reopening may create another bar.
  FindReplaceBar& bar() { return *view().findBar(); }
  QString counter() { return bar().findChild<QLabel*>("find_count")->text(); }
  // The key is sent straight to the editor, and the bar has to be there when the call returns;
  // nothing polls for it.
  void open() {
    QTest::keyClick(&editor(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(view().findBar());
  }
  // The first call moves anchor and caret together, the second moves the caret alone. Equal
  // arguments therefore give a bare caret.
  void select(int anchor, int position) {
    QTextCursor cursor(editor().document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
  }
  // Start and end come in ascending order whichever way the selection was made; a bare caret gives
  // the same number twice.
  std::pair<int, int> selection() {
    const QTextCursor cursor = editor().textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
