/*
 * Drives a shown editor screen with synthetic key events and compares the resulting text and caret
 * with what is expected. Each case sets up a state from a marked string, sends its keys one at a
 * time through the widget's own event handling, and reads the state back in the same notation.
 * SmartEditingService::autoPairEnabled is a switch shared by the whole process, so it is set
 * around each test, and the editor is built anew each time so that no text or pages carry over.
 */
#include <QTest>
#include <QTextCursor>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/text/smart_editing_service.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// Auto-pairing, overtyping and the smart Backspace, typed with real keys into the main editor
// (and the detached one) of an editor screen.
class SmartKeysTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function and each data row. The window has to be exposed before the
  // editor is given focus and keys; if it never is, the QVERIFY fails and the test is not run.
  void init() {
    SmartEditingService::autoPairEnabled = true;
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    editor().setFocus();
  }
  void cleanup() {
    m_editor.reset();
    // Set again here because a failed check leaves a test early, possibly with the switch still
    // off.
    SmartEditingService::autoPairEnabled = true;
  }

  // Text before the key, "|" the caret or "[" "]" the selection; the text after it the same way.
  void typingAKey_data() {
    // In the keys column "\b" stands for Backspace. When a string holds "|", any square brackets
    // in it are plain text; only without "|" do they mark the selection.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::newRow("pair in an empty field") << "|"
                                            << "("
                                            << "(|)";
    QTest::newRow("no pair before a word") << "|abc"
                                           << "("
                                           << "(|abc";
    // The next character counts as a letter beyond ASCII too.
    QTest::newRow("no pair before an accented letter") << "|é"
                                                       << "("
                                                       << "(|é";
    // A quote is paired by what stands before it as well: after a letter, digit or underscore it
    // stays single, as in the next two rows, while after a blank it gets its partner.
    QTest::newRow("no quote pair after a word") << "x|"
                                                << "\""
                                                << "x\"|";
    QTest::newRow("no quote pair after a digit") << "2|"
                                                 << "\""
                                                 << "2\"|";
    QTest::newRow("no quote pair after underscore") << "a_|"
                                                    << "\""
                                                    << "a_\"|";
    QTest::newRow("quote pair after a blank") << "x |"
                                              << "\""
                                              << "x \"|\"";
    // The outer brackets are the typed ones and the inner pair is the selection mark, so "word"
    // stays selected inside its new brackets.
    QTest::newRow("square brackets wrap a selection") << "a [word] b"
                                                      << "["
                                                      << "a [[word]] b";
    // With a selection the neighbours do not matter: the quote wraps "bc d" although a and e touch
    // it.
    QTest::newRow("quotes wrap a selection touching words") << "a[bc d]e"
                                                            << "\""
                                                            << "a\"[bc d]\"e";
    QTest::newRow("braces pair") << "1 |"
                                 << "{"
                                 << "1 {|}";
    QTest::newRow("overtype a parenthesis") << "(1|)"
                                            << ")"
                                            << "(1)|";
    // Overtyping needs the same closer right after the caret. Here x follows, so the parenthesis
    // is inserted.
    QTest::newRow("a closer before another character") << "(1|x"
                                                       << ")"
                                                       << "(1)|x";
    // The quote before the caret's next step is the closing one, so it is stepped over and no
    // third quote appears.
    QTest::newRow("overtype a quote") << "\"a|\""
                                      << "\""
                                      << "\"a\"|";
    QTest::newRow("overtype a square bracket") << "[1|]"
                                               << "]"
                                               << "[1]|";
    QTest::newRow("backspace deletes an empty pair") << "(|)"
                                                     << "\b"
                                                     << "|";
    QTest::newRow("backspace at the end deletes one") << "2 (|"
                                                      << "\b"
                                                      << "2 |";
    // The pair is not empty, so only the opening parenthesis goes and the closing one stays.
    QTest::newRow("backspace before a letter deletes one") << "(|a)"
                                                           << "\b"
                                                           << "|a)";
    QTest::newRow("backspace between quotes") << "x \"|\""
                                              << "\b"
                                              << "x |";
    // The caret is at offset 4 of the text but at column 2 of its line, so this row and the
    // later-line ones show whether the two are kept apart.
    QTest::newRow("a pair on a later line") << "1\n2 |\n3"
                                            << "("
                                            << "1\n2 (|)\n3";
    QTest::newRow("overtype on a later line") << "x\n(1|)"
                                              << ")"
                                              << "x\n(1)|";
    QTest::newRow("backspace an empty pair on a later line") << "1\n(|)"
                                                             << "\b"
                                                             << "1\n|";
    // The character before the caret is the line break, not the parenthesis, so only the break is
    // deleted. The empty pair this creates must survive the same key press.
    QTest::newRow("backspace at a line start joins the lines") << "(\n|)"
                                                               << "\b"
                                                               << "(|)";
    QTest::newRow("a selection across lines wrapped") << "a [1\n2] b"
                                                      << "("
                                                      << "a ([1\n2]) b";
    // All the steps in one go: "sqrt(" becomes "sqrt(|)", the 2 goes inside, and the typed ")"
    // steps over the one already there instead of adding a second.
    QTest::newRow("typing a call") << "|"
                                   << "sqrt(2)"
                                   << "sqrt(2)|";
  }
  void typingAKey() {
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    setState(before);
    for (const QChar c : keys) {
      // Backspace has no text to type, so it is sent as a key and the rest as characters.
      if (c == QLatin1Char('\b')) {
        QTest::keyClick(&editor(), Qt::Key_Backspace);
      } else {
        QTest::keyClicks(&editor(), QString(c));
      }
    }
    QCOMPARE(state(), after);
  }

  void modifiedKeysAndRepeatsPassUntouched() {
    setState("|");
    QTest::keyClick(&editor(), Qt::Key_ParenLeft, Qt::AltModifier);
    QTest::keyClick(&editor(), Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&editor(), Qt::Key_BracketLeft, Qt::MetaModifier);
    // Only the closers are looked for, since what the combinations themselves do to the text is
    // not the point here.
    QVERIFY(!editor().toPlainText().contains(QLatin1Char(')')));
    QVERIFY(!editor().toPlainText().contains(QLatin1Char(']')));
    setState("|");
    // A held key pairs on its first press only; its repeats type single characters.
    QTest::keyClicks(&editor(), "(");
    // The last argument marks the event as an auto-repeat, which keyClicks has no way to send. The
    // first press gives "(|)", and the repeat adds one parenthesis without a partner.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::NoModifier, QStringLiteral("("), true);
    QApplication::sendEvent(&editor(), &repeat);
    QCOMPARE(state(), QStringLiteral("((|)"));
  }

  void withTheSettingOffAllThreeAidsAreOff() {
    SmartEditingService::autoPairEnabled = false;
    // The starting state is set directly, so the pair exists even with the switch off. Each key
    // then does the plain thing: insert, delete one character, insert without a partner.
    setState("(|)");
    QTest::keyClicks(&editor(), ")");
    QCOMPARE(state(), QStringLiteral("()|)"));
    setState("(|)");
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    QCOMPARE(state(), QStringLiteral("|)"));
    setState("|");
    QTest::keyClicks(&editor(), "(");
    QCOMPARE(state(), QStringLiteral("(|"));
  }

  void theDetachedEditorPairsToo() {
    m_editor->controller().newPage();
    m_editor->controller().detachTab(0);
    EditorTextField& detached = m_editor->screen->editorView().detachedPane().editor();
    detached.setFocus();
    QTest::keyClicks(&detached, "[");
    // Only the last two characters are compared, so text standing before them on the detached page
    // does not matter.
    QCOMPARE(detached.toPlainText().right(2), QStringLiteral("[]"));
  }

 private:
  EditorTextField& editor() { return m_editor->screen->editorView().mainPane().editor(); }

  // Takes either one "|" or both brackets. The opening bracket is removed before the closing one
  // is looked up, so both offsets refer to the bare text: "a[bc d]e" gives anchor 1, then position
  // 5, in "abc de".
  void setState(const QString& marked) {
    QString text = marked;
    int anchor = -1;
    int position = -1;
    if (const qsizetype caret = text.indexOf(QLatin1Char('|')); caret >= 0) {
      text.remove(caret, 1);
      anchor = position = static_cast<int>(caret);
    } else {
      anchor = static_cast<int>(text.indexOf(QLatin1Char('[')));
      text.remove(anchor, 1);
      position = static_cast<int>(text.indexOf(QLatin1Char(']')));
      text.remove(position, 1);
    }
    // The text goes in first because setPlainText resets the caret. KeepAnchor then selects from
    // anchor to position, which is nothing when the two are equal.
    editor().setPlainText(text);
    QTextCursor cursor(editor().document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
  }

  QString state() const {
    // Fetched through m_editor because editor() is not const and cannot be called from here.
    EditorTextField& field = m_editor->screen->editorView().mainPane().editor();
    QString text = field.toPlainText();
    const QTextCursor cursor = field.textCursor();
    if (!cursor.hasSelection()) return text.insert(cursor.position(), QLatin1Char('|'));
    // The end mark goes in first; the other way round, the opening bracket would push the end
    // along by one. The marks do not tell which end the caret is on.
    text.insert(cursor.selectionEnd(), QLatin1Char(']'));
    text.insert(cursor.selectionStart(), QLatin1Char('['));
    return text;
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(SmartKeysTest)
#include "smart_keys_test.moc"
