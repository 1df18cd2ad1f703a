/*
 * Drives the document controller's editing commands through a DocumentHarness and compares what
 * they leave behind: text, selection, undo history, clipboard or font size. The harness has to be
 * started with its sheets first; then the caret or selection is placed, because the line commands
 * and the copy command work from where it stands, and only then is the command called. The
 * table-driven cases take their rows from the slot with the same name and a _data suffix, which Qt
 * Test runs beforehand. Offsets count UTF-16 code units over the whole text, with a line feed as
 * one unit.
 */
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "support/document_harness.h"
#include "support/test_main.h"

using kiv::TextRange;
using kiv::TextSelection;

// The rows below keep a TextSelection in a test column, so Qt's meta-type system has to know the
// type. The macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(kiv::TextSelection)

// Line commands, find and replace, go-to-line, copying results, zoom and the functions count.
class DocumentLineCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // The caret keeps its column and follows the affected lines. For a duplicate it moves into the
  // copy: offset 6 is column 2 of "two", the copy starts at 8, so the caret ends at 10.
  void lineCommands_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextSelection>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    const QString three = QStringLiteral("one\ntwo\nthree");
    QTest::newRow("delete the caret line") << three << TextSelection::collapsed(5) << "delete"
                                           << "one\nthree" << 5;
    QTest::newRow("delete the only line") << "solo" << TextSelection::collapsed(2) << "delete"
                                          << "" << 0;
    // With no line below to take its place, the line above gets the caret: offset 10 is column 2
    // of "three", and column 2 of "two" is 6. The feed before the deleted line goes too, so no
    // empty line stays behind.
    QTest::newRow("delete the last line") << three << TextSelection::collapsed(10) << "delete"
                                          << "one\ntwo" << 6;
    QTest::newRow("delete at offset 0") << three << TextSelection::collapsed(0) << "delete"
                                        << "two\nthree" << 0;
    // Offset 8 is the start of "three". A selection that ends there covers nothing of that line,
    // so only "one" and "two" are deleted.
    QTest::newRow("delete a selection ending at a line start")
        << three << TextSelection::range(1, 8) << "delete"
        << "three" << 0;
    QTest::newRow("duplicate the caret line") << three << TextSelection::collapsed(6) << "duplicate"
                                              << "one\ntwo\ntwo\nthree" << 10;
    QTest::newRow("duplicate two lines") << three << TextSelection::range(0, 5) << "duplicate"
                                         << "one\ntwo\none\ntwo\nthree" << 13;
    QTest::newRow("duplicate at offset 0") << three << TextSelection::collapsed(0) << "duplicate"
                                           << "one\none\ntwo\nthree" << 4;
    QTest::newRow("move up") << three << TextSelection::collapsed(9) << "up"
                             << "one\nthree\ntwo" << 5;
    QTest::newRow("move down") << three << TextSelection::collapsed(1) << "down"
                               << "two\none\nthree" << 5;
    // The moved block keeps its inner order while "three" and its feed, six units, go in front of
    // it: the selection's end at 5 becomes a caret at 11.
    QTest::newRow("move two lines down") << three << TextSelection::range(0, 5) << "down"
                                         << "three\none\ntwo" << 11;
    // At either edge of the text a move changes neither the text nor the caret.
    QTest::newRow("move the first line up") << three << TextSelection::collapsed(1) << "up" << three << 1;
    QTest::newRow("move the last line down") << three << TextSelection::collapsed(9) << "down" << three << 9;
    QTest::newRow("a text ending in a feed has an empty last line") << "a\n"
                                                                    << TextSelection::collapsed(2) << "up"
                                                                    << "\na" << 0;
  }
  // A row's command name picks the one call to make. The selection is expected to be collapsed
  // afterwards, also where the row began with a range.
  void lineCommands() {
    QFETCH(QString, text);
    QFETCH(TextSelection, selection);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    DocumentHarness h;
    h.startWithSheets({text});
    h.c().pane(kiv::EditorPane::Main).editor().setSelection(selection);
    if (command == "delete") h.c().deleteLines();
    if (command == "duplicate") h.c().duplicateLines();
    if (command == "up") h.c().moveLines(true);
    if (command == "down") h.c().moveLines(false);
    QCOMPARE(h.text(), expected);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), TextSelection::collapsed(caret));
  }

  void aSelectionFromMidLineToALineStartTakesTheLinesBetween() {
    const QString text = QStringLiteral("l0\nl1\nl2\nl3\nl4");
    QCOMPARE(kiv::selectedLinesOf(text, TextSelection::range(7, 12)), (kiv::LineSpan{2, 3}));
  }

  // The clock is not advanced between typing and duplicating, yet one undo takes back just the
  // duplicate and leaves the typed "0".
  void aLineCommandIsAnEditOfItsOwn() {
    DocumentHarness h;
    h.startWithSheets({"1\n2"});
    h.type("0");
    h.c().duplicateLines();
    QCOMPARE(h.text(), QStringLiteral("1\n20\n20"));
    QVERIFY(h.c().activePage().isDirty);
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("1\n20"));
  }

  void findMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<TextRange>>("ranges");
    // The search resumes at the end of a match, so the "aa" at offset 1 is not reported.
    QTest::newRow("never overlapping") << "aaaa"
                                       << "aa" << true << QList<TextRange>{{0, 2}, {2, 4}};
    QTest::newRow("empty query") << "abc"
                                 << "" << false << QList<TextRange>{};
    QTest::newRow("case-sensitive") << "Ab ab"
                                    << "ab" << true << QList<TextRange>{{3, 5}};
    QTest::newRow("case-insensitive") << "Ab ab"
                                      << "ab" << false << QList<TextRange>{{0, 2}, {3, 5}};
    // "İ" lower-cases to two code units; the ranges are still those of the original text.
    QTest::newRow("after a dotted capital I") << "İstanbul istanbul ISTANBUL"
                                              << "istanbul" << false << QList<TextRange>{{9, 17}, {18, 26}};
    // The bold letter is a surrogate pair, two code units, so the first match is 0 to 3 and the
    // second starts at 4, after the space.
    QTest::newRow("beyond the basic plane") << "𝐀x 𝐀X"
                                            << "𝐀x" << false << QList<TextRange>{{0, 3}, {4, 7}};
  }
  void findMatches() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<TextRange>, ranges);
    DocumentHarness h;
    h.startWithSheets({text});
    QCOMPARE(h.c().findReplace().findMatches(query, caseSensitive), ranges);
  }

  // The letters before the first match would shift every offset if positions came from a
  // lower-cased copy. The caret lands just behind the first replacement, 3 + 1 = 4, and a single
  // undo reverts all three.
  void replaceAllEditsExactlyTheMatches() {
    DocumentHarness h;
    h.startWithSheets({"İİ x = 1\nX + x"});
    QCOMPARE(h.c().findReplace().replaceAll("x", "y", false), 3);
    QCOMPARE(h.text(), QStringLiteral("İİ y = 1\ny + y"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), TextSelection::collapsed(4));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("İİ x = 1\nX + x"));
  }

  void replaceAllWithNothing() {
    DocumentHarness h;
    h.startWithSheets({"a-b-c"});
    QCOMPARE(h.c().findReplace().replaceAll("-", "", true), 2);
    QCOMPARE(h.text(), QStringLiteral("abc"));
    // A query without matches returns 0 and records no step, so the history still holds just the
    // first replacement.
    QCOMPARE(h.c().findReplace().replaceAll("z", "y", true), 0);
    QCOMPARE(h.text(), QStringLiteral("abc"));
    QVERIFY(h.c().histories().find("page_a")->undoStack.size() == 1);
  }

  // The selected "Cat" counts as a match because case is ignored; the selection then moves on to
  // the next match, at 4 to 7.
  void replaceCurrentReplacesTheSelectionAndSelectsTheNext() {
    DocumentHarness h;
    h.startWithSheets({"Cat cat cat"});
    h.c().findReplace().selectMatch({0, 3});
    QVERIFY(h.c().findReplace().replaceCurrent("cat", "dog", false));
    QCOMPARE(h.text(), QStringLiteral("dog cat cat"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), TextSelection::range(4, 7));
  }

  // Refused both for a selection of other text and for a bare caret inside a match; the text stays
  // as it was.
  void replaceCurrentRefusesASelectionThatIsNotTheQuery() {
    DocumentHarness h;
    h.startWithSheets({"cat dog"});
    h.c().findReplace().selectMatch({4, 7});
    QVERIFY(!h.c().findReplace().replaceCurrent("cat", "x", true));
    h.c().pane(kiv::EditorPane::Main).editor().setSelection(TextSelection::collapsed(1));
    QVERIFY(!h.c().findReplace().replaceCurrent("cat", "x", true));
    QCOMPARE(h.text(), QStringLiteral("cat dog"));
  }

  void goToLine_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caret");
    QTest::newRow("second line") << 2 << 6;
    QTest::newRow("zero") << 0 << 2;
    QTest::newRow("beyond the last line") << 9 << 9;
  }
  void goToLine() {
    QFETCH(int, line);
    QFETCH(int, caret);
    DocumentHarness h;
    h.startWithSheets({"ab\ncde\nfg"});
    QSignalSpy focus(&h.c(), &kiv::DocumentController::focusRequested);
    h.c().goToLine(line);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), TextSelection::collapsed(caret));
    QCOMPARE(focus.size(), 1);
  }

  void jumpToFirstError() {
    DocumentHarness h;
    h.startWithSheets({"1\noops\n2"});
    QVERIFY(h.c().jumpToFirstError());
    // activeLine counts from 0, so 1 is the line "oops".
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).activeLine(), 1);
    DocumentHarness clean;
    clean.startWithSheets({"1"});
    QVERIFY(!clean.c().jumpToFirstError());
  }

  // A caret line with a result copies that alone; a blank or comment line falls back to all
  // results, one per line, without the error line. The middle copy puts "30" on the clipboard, so
  // the last check cannot pass on text left from the first.
  void copiesTheCaretLinesResultOrAllResults() {
    DocumentHarness h;
    h.startWithSheets({"// note\n12\n\n30\noops"});
    QWidget window;
    h.setCaret(11);  // the blank line
    h.c().copyActiveOrAllResults(&window);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12\n30"));
    h.setCaret(12);
    h.c().copyActiveOrAllResults(&window);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("30"));
    h.setCaret(0);
    h.c().copyActiveOrAllResults(&window);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12\n30"));
  }

  // Steps are 1.5 and sizes stay within 11 to 24: 23.5 + 1.5 stops at 24, and the next step down
  // starts from there, giving 22.5. After the reset, 11.5 - 1.5 stops at 11. The size is also
  // written to the settings and applies to the detached pane.
  void zoomSteps() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    QList<double> sizes;
    for (int i = 0; i < 7; ++i) {
      h.c().zoomIn();
      sizes.append(h.c().fontSize());
    }
    QCOMPARE(sizes, (QList<double>{16, 17.5, 19, 20.5, 22, 23.5, 24}));
    h.c().zoomOut();
    QCOMPARE(h.c().fontSize(), 22.5);
    QCOMPARE(h.settings.fontSize(), 22.5);
    h.c().resetZoom();
    for (double expected : {13.0, 11.5, 11.0, 11.0}) {
      h.c().zoomOut();
      QCOMPARE(h.c().fontSize(), expected);
    }
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).state().fontSize, 11.0);
  }

  // Without a function library the count is nullopt, not 0, and inserting reports false and leaves
  // the text alone.
  void snippetsAreUnavailableUntilTheFunctionLibraryExists() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    QVERIFY(!h.c().insertTextAtCursor("f(x) = x"));
    QCOMPARE(h.text(), QStringLiteral("1"));
    QCOMPARE(h.c().activeFunctionsCount(), std::nullopt);
  }

  // Names are counted once: the second definition of f adds nothing, and f(3) is a call, which
  // leaves f and the indented g.
  void countsDistinctFunctionDefinitions() {
    DocumentHarness h;
    DefinitionReadingLibrary library;
    h.functions = &library;
    h.startWithSheets({"f(x) = x\n  g(a, b) = a\nf(y) = 2\nf(3)"});
    QCOMPARE(h.c().activeFunctionsCount(), std::optional<int>(2));
  }
};

KIV_TEST_MAIN(DocumentLineCommandsTest)
#include "document_line_commands_test.moc"
