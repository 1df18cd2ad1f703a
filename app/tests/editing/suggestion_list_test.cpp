/*
 * Checks when the suggestion list opens, what it offers, which keys and clicks take an item, and
 * when it closes. Each test types into the main editor of a new window and then compares the list,
 * the document's text and the caret position. The two units set in init and the names the
 * application itself offers decide which labels appear. Much of it turns on one state: whether the
 * arrows have been used since the list opened, which changes what Enter and "(" do.
 */
#include <QTest>
#include <QTextCursor>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_overlay.h"
#include "kiv/app/features/editor/autocomplete/suggestion_controller.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The suggestion list of the main editor, driven by real keys and clicks.
class SuggestionListTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    AutocompleteSources sources;
    // No saved functions are supplied, so the functions offered are the built-in ones and those a
    // test types into the sheet.
    sources.libraryFunctions = [] { return QList<SavedFunction>{}; };
    sources.units = [] {
      return std::vector<UnitInfoDto>{{"metre", "m", "Length", {"meter"}},
                                      {"square metre", "sqm", "Area", {}}};
    };
    // The sources go in before any text is typed, because the label checks below count on "sqm"
    // and "meter" being on offer.
    suggestions().setSources(sources);
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    editor().setFocus();
  }
  void cleanup() { m_editor.reset(); }

  void typingAWordOpensTheListUnderItsStart() {
    typeInto(editor(), "1\nsq");
    QVERIFY(overlay().isVisible());
    QCOMPARE(labels(), (QStringList{"sqrt(x)", "sqm"}));
    // In "1\nsq" the digit is at 0 and the line break at 1, so the word starts at 2. The list is
    // placed by this position rather than by the caret, which has already moved on to 4.
    QCOMPARE(suggestions().state().prefix->start, 2);
    QTextCursor wordStart(editor().document());
    wordStart.setPosition(2);
    const QRect caret = editor().cursorRect(wordStart);
    QCOMPARE(overlay().y(), editor().viewport()->y() + caret.bottom() + 1 + 4);
    QCOMPARE(overlay().x(), 12);
    QTest::keyClick(&editor(), Qt::Key_Down);
    QCOMPARE(overlay().selectedIndex(), 1);
    // A new letter changes the prefix: the selection goes back to the first item.
    QTest::keyClicks(&editor(), "r");
    QCOMPARE(labels(), QStringList{"sqrt(x)"});
    QCOMPARE(overlay().selectedIndex(), 0);
  }

  void arrowsWrapAroundTheList() {
    typeInto(editor(), "sq");
    // "sq" offers two items, sqrt(x) and sqm. Up from index 0 therefore wraps to 1, and Down from
    // 1 wraps back to 0.
    QTest::keyClick(&editor(), Qt::Key_Up);
    QCOMPARE(overlay().selectedIndex(), 1);
    QTest::keyClick(&editor(), Qt::Key_Down);
    QCOMPARE(overlay().selectedIndex(), 0);
  }

  void escapeDismissesTheListForTheWord() {
    typeInto(editor(), "sq");
    QTest::keyClick(&editor(), Qt::Key_Escape);
    QVERIFY(!overlay().isVisible());
    // "sqr" is still the word that was dismissed, so one more letter must not bring the list back.
    QTest::keyClicks(&editor(), "r");
    QVERIFY(!overlay().isVisible());
    // Another word opens it again.
    typeInto(editor(), " lo");
    QVERIFY(overlay().isVisible());
  }

  void tabInsertsTheFunctionWithTheCaretBetweenItsParentheses() {
    typeInto(editor(), "1 + sq");
    QTest::keyClick(&editor(), Qt::Key_Tab);
    QCOMPARE(editor().toPlainText(), QStringLiteral("1 + sqrt()"));
    // "1 + " takes four characters and "sqrt(" five, so position 9 is just after the opening
    // parenthesis.
    QCOMPARE(editor().textCursor().position(), 9);
    QVERIFY(!overlay().isVisible());
  }

  // Enter ends the line unless the user moved into the list: "11h 45min" stays as typed although
  // "min(" is on offer.
  void enterOnAnUntouchedListStartsANewLine() {
    typeInto(editor(), "flight = 11h 45min");
    QVERIFY(overlay().isVisible());
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(editor().toPlainText(), QStringLiteral("flight = 11h 45min\n"));
    QVERIFY(!overlay().isVisible());
    editor().clear();
    typeInto(editor(), "1 + sq");
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(editor().toPlainText(), QStringLiteral("1 + sq\n"));
    editor().clear();
    // "mete" matches the alias "meter" of the unit metre, so a single item is on offer and Enter
    // would have something to insert if it took it.
    typeInto(editor(), "5 mete");
    QCOMPARE(labels(), QStringList{"meter"});
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(editor().toPlainText(), QStringLiteral("5 mete\n"));
    QVERIFY(!overlay().isVisible());
    // After the arrows the same Enter inserts the unit.
    typeInto(editor(), "5 mete");
    // With one item, Down and Up both leave index 0 selected. Only the fact that the arrows were
    // used differs from the case above, and that is enough for Enter to insert.
    QTest::keyClick(&editor(), Qt::Key_Down);
    QTest::keyClick(&editor(), Qt::Key_Up);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(editor().toPlainText(), QStringLiteral("5 mete\n5 meter"));
  }

  void enterOnAWordThatIsAlreadyTheChoiceStartsANewLine() {
    typeInto(editor(), "today");
    QVERIFY(overlay().isVisible());
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(editor().toPlainText(), QStringLiteral("today\n"));
  }

  // "(" on a list the user never moved into closes it and types the parenthesis: a new name that
  // starts a longer one stays as typed.
  void anOpeningParenthesisKeepsWhatWasTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("new function p") << "p(n) = n^2";
    QTest::newRow("redefining no built-in") << "lo(x) = x";
    QTest::newRow("not sqrt") << "sq(x) = x^2";
    QTest::newRow("not max") << "ma(x) = x * 3";
    QTest::newRow("a call") << "eig(A)";
    QTest::newRow("after other maths") << "1 + sqr(4)";
  }
  void anOpeningParenthesisKeepsWhatWasTyped() {
    QFETCH(QString, typed);
    // Takes the last word before the parenthesis: "1 + sqr(4)" gives "1 + sqr" and then "sqr".
    const QString word = typed.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), -1);
    typeInto(editor(), typed.section(QLatin1Char('('), 0, 0));
    QVERIFY2(overlay().isVisible(), qPrintable(word));
    // These two checks make sure the row proves something: the first item must extend the typed
    // word, so that taking it would change the text.
    QVERIFY(overlay().items().first().insertText.startsWith(word));
    QVERIFY(overlay().items().first().insertText != word + QStringLiteral("()"));
    typeInto(editor(), QStringLiteral("("));
    QVERIFY(!overlay().isVisible());
    // The rest follows after the "(" typed above, so the finished text can be compared with the
    // whole row.
    typeInto(editor(), typed.mid(typed.indexOf(QLatin1Char('(')) + 1));
    QCOMPARE(editor().toPlainText(), typed);
  }

  // Once the user moved into the list with the arrows, "(" takes the selected function.
  void anOpeningParenthesisAfterTheArrowsChoosesAFunction() {
    typeInto(editor(), "sqr");
    QTest::keyClick(&editor(), Qt::Key_Down);
    QTest::keyClick(&editor(), Qt::Key_Up);
    typeInto(editor(), "(");
    QCOMPARE(editor().toPlainText(), QStringLiteral("sqrt()"));
    // "sqrt(" is five characters, so the caret stands between the parentheses.
    QCOMPARE(editor().textCursor().position(), 5);
    QVERIFY(!overlay().isVisible());
  }

  // Where the word names a definition ("name(…) ="), "(" never replaces it, arrows or not.
  void anOpeningParenthesisNeverRenamesADefinition() {
    // The parameters and the body are typed first and the name afterwards at position 0, so the
    // word already stands in front of "(x) =" when the list opens.
    typeInto(editor(), "(x) = x^2");
    QTextCursor cursor = editor().textCursor();
    cursor.setPosition(0);
    editor().setTextCursor(cursor);
    typeInto(editor(), "sq");
    QVERIFY(overlay().isVisible());
    QTest::keyClick(&editor(), Qt::Key_Down);
    QTest::keyClick(&editor(), Qt::Key_Up);
    typeInto(editor(), "(");
    // Only the start is compared: the name has to stay "sq", while the test leaves open what
    // becomes of the parenthesis already there.
    QVERIFY2(editor().toPlainText().startsWith(QStringLiteral("sq(")), qPrintable(editor().toPlainText()));
    QVERIFY(!overlay().isVisible());
  }

  void choosingInsideACallKeepsItsParenthesis() {
    typeInto(editor(), "sqt(4)");
    QTextCursor cursor = editor().textCursor();
    // Position 2 is between "q" and "t". Typing "r" makes "sqrt(4)" with the caret inside the
    // word, and Tab must then add neither a second "t" nor a second pair of parentheses.
    cursor.setPosition(2);
    editor().setTextCursor(cursor);
    QTest::keyClicks(&editor(), "r");
    QVERIFY(overlay().isVisible());
    QTest::keyClick(&editor(), Qt::Key_Tab);
    QCOMPARE(editor().toPlainText(), QStringLiteral("sqrt(4)"));
    QCOMPARE(editor().textCursor().position(), 5);
  }

  void clickingARowChoosesIt() {
    typeInto(editor(), "sq");
    // Row 1 is sqm, a unit, so it goes in without parentheses.
    QTest::mouseClick(&overlay(), Qt::LeftButton, {}, overlay().rowRect(1).center());
    QCOMPARE(editor().toPlainText(), QStringLiteral("sqm"));
  }

  void aSelectionOrACommentShowsNoList() {
    typeInto(editor(), "# sq");
    QVERIFY(!overlay().isVisible());
    editor().selectAll();
    QVERIFY(!overlay().isVisible());
  }

  void movingTheCaretToAnotherWordClosesTheList() {
    typeInto(editor(), "lo + sq");
    QVERIFY(overlay().isVisible());
    // Home and Right leave the caret at 1, inside "lo". That word has suggestions too, but moving
    // to it without typing must not show them.
    QTest::keyClick(&editor(), Qt::Key_Home);
    QTest::keyClick(&editor(), Qt::Key_Right);
    QVERIFY(!overlay().isVisible());
  }

  // The sheet's own names follow the text and each evaluation: functions as their lines are typed,
  // changed or replaced, variables with the values of the newest answer.
  void theSheetsNamesFollowItsTextAndItsAnswers() {
    // Answers in place of the engine: a line with exactly one " = " and no "(" on its left becomes
    // a variable. "total = 5" gives total with the value 5, while "tipa(b) = b / 10" is passed
    // over as a function.
    m_editor->engine.variablesOf = [](const QString& text) {
      std::vector<VariableDto> variables;
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList sides = line.split(QStringLiteral(" = "));
        if (sides.size() == 2 && !sides.at(0).contains(QLatin1Char('(')))
          variables.push_back({sides.at(0).toStdString(), sides.at(1).toStdString()});
      }
      return variables;
    };
    typeInto(editor(), "tipa(b) = b / 10\ntotal = 5\nti");
    QCOMPARE(labels(), QStringList{"tipa(b)"});
    typeInto(editor(), "\ntot");
    QCOMPARE(overlay().items().first(),
             (AutocompleteItem{"total", "total", "= 5", AutocompleteType::variable, 0}));
    // A new value and a renamed function, typed into lines above.
    QTextCursor cursor = editor().textCursor();
    // The first line and its break take 17 characters and "total = 5" ends at 26, so Backspace
    // here removes the 5.
    cursor.setPosition(26);
    editor().setTextCursor(cursor);
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    typeInto(editor(), "7");
    // Position 3 is after "tip" in the first line, so the "x" turns tipa into tipxa.
    cursor.setPosition(3);
    editor().setTextCursor(cursor);
    typeInto(editor(), "x");
    cursor.movePosition(QTextCursor::End);
    editor().setTextCursor(cursor);
    typeInto(editor(), "\ntot");
    QCOMPARE(overlay().items().first().description, QStringLiteral("= 7"));
    typeInto(editor(), "\ntip");
    QCOMPARE(labels(), QStringList{"tipxa(b)"});
    // Another sheet: its text replaces the names of this one.
    m_editor->controller().newPage(QStringLiteral("Other"), QStringLiteral("tipc(q) = q\n"));
    cursor = editor().textCursor();
    cursor.movePosition(QTextCursor::End);
    editor().setTextCursor(cursor);
    typeInto(editor(), "tip");
    QCOMPARE(labels(), QStringList{"tipc(q)"});
    typeInto(editor(), "\ntot");
    // This sheet defines no total, so the one left is the keyword, which the type check below
    // confirms.
    QCOMPARE(labels(), QStringList{"total"});
    QCOMPARE(overlay().items().first().type, AutocompleteType::keyword);
  }

  void theDetachedEditorHasNoList() {
    m_editor->controller().newPage();
    m_editor->controller().detachTab(0);
    // overlay() is the list of the main editor's controller, and typing in the detached field must
    // not open it.
    EditorTextField& detached = m_editor->screen->editorView().detachedPane().editor();
    detached.setFocus();
    typeInto(detached, "sq");
    QVERIFY(!overlay().isVisible());
  }

 private:
  EditorTextField& editor() { return m_editor->screen->editorView().mainPane().editor(); }
  SuggestionController& suggestions() { return m_editor->screen->editorView().suggestions(); }
  AutocompleteOverlayWidget& overlay() { return suggestions().overlay(); }
  // Keeps the order of the list, so comparing labels also checks which item comes first.
  QStringList labels() {
    QStringList list;
    for (const AutocompleteItem& item : overlay().items()) list << item.label;
    return list;
  }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(SuggestionListTest)
#include "suggestion_list_test.moc"
