#include <QtTest>

#include "kiv/app/core/widgets/app_toast.h"
#include "support/document_harness.h"
#include "support/test_main.h"

namespace {

// The messages of the toasts shown on window, oldest first.
QStringList toastMessages(QWidget& window) {
  QStringList messages;
  for (kiv::ToastWidget* toast : window.findChildren<kiv::ToastWidget*>()) {
    if (!toast->isDismissed()) messages.append(toast->message());
  }
  return messages;
}

}  // namespace

// Undo and redo through the controller's own history, and the clear command.
class DocumentHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void caretAfterAStep_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<int>("caret");
    QTest::newRow("inserted back") << "abc"
                                   << "abXc" << 3;
    QTest::newRow("removed again") << "abcX"
                                   << "abc" << 3;
    QTest::newRow("same") << "abc"
                          << "abc" << 3;
    QTest::newRow("to empty") << "abc"
                              << "" << 0;
    QTest::newRow("repeated letters") << "aa"
                                      << "aaa" << 3;
  }
  void caretAfterAStep() {
    QFETCH(QString, current);
    QFETCH(QString, restored);
    QFETCH(int, caret);
    QCOMPARE(kiv::caretAfterHistoryStep(current, restored), caret);
  }

  void quickTypingIsOneUndoStepWithItsToastAndCaret() {
    DocumentHarness h;
    h.startWithSheets({"x = 1\ny"});
    h.setCaret(5);
    h.type("2");
    h.advance(300);
    h.type("3");
    h.advance(699);
    h.type("4");
    QWidget window;
    h.c().undo(&window);
    QCOMPARE(h.text(), QStringLiteral("x = 1\ny"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), kiv::TextSelection::collapsed(5));
    QCOMPARE(toastMessages(window), QStringList{"Undo"});
    QCOMPARE(h.engine.calls.last().text, QStringLiteral("x = 1\ny"));
    QVERIFY(h.c().activePage().isDirty);
  }

  void aPauseOf700MsStartsANewStep() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    h.advance(700);
    h.type("3");
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("12"));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("1"));
  }

  void aPasteAfterTypingIsAStepOfItsOwn() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    h.type("+ 40");
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("12"));
  }

  void redoStepsForwardAndANewEditEmptiesIt() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    h.advance(1000);
    h.type("3");
    h.c().undo();
    h.c().undo();
    QWidget window;
    h.c().redo(&window);
    QCOMPARE(h.text(), QStringLiteral("12"));
    QCOMPARE(toastMessages(window), QStringList{"Redo"});
    h.type("9");
    QVERIFY(h.c().histories().find("page_a")->redoStack.isEmpty());
    h.c().redo();
    QCOMPARE(h.text(), QStringLiteral("129"));
  }

  // After a clear and its undo the text is already the newest snapshot: typing adds no copy.
  void anEditFromTheNewestSnapshotAddsNoDuplicate() {
    DocumentHarness h;
    h.startWithSheets({"7"});
    h.c().clearDocument();
    h.c().undoClear();
    h.type("+ 1");
    QCOMPARE(h.c().histories().find("page_a")->undoStack, QStringList{"7"});
  }

  void atMost100SnapshotsAreKept() {
    DocumentHarness h;
    h.startWithSheets({""});
    for (int i = 0; i < 101; ++i) h.type(QStringLiteral("%1;").arg(i));  // each a paste of its own
    const QStringList& undo = h.c().histories().find("page_a")->undoStack;
    QCOMPARE(undo.size(), 100);
    QCOMPARE(undo.first(), QStringLiteral("0;"));
  }

  // Snapshots are bounded by their size too: the oldest go first, the last step always stays.
  void theHistoryOfALargeSheetKeepsWithinItsSizeBudget() {
    const qsizetype budget = kiv::UndoHistories::kMaxHistoryChars;
    const QString third(budget / 3, QLatin1Char('a'));
    kiv::UndoHistories histories;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000);
    for (int i = 0; i < 5; ++i) histories.record("p", third + QString::number(i), std::nullopt, now);
    QCOMPARE(histories.find("p")->undoStack.size(), 2);
    QCOMPARE(histories.find("p")->undoStack.last(), third + QStringLiteral("4"));

    const QString huge(budget + 10, QLatin1Char('b'));
    histories.record("p", huge, std::nullopt, now);
    QCOMPARE(histories.find("p")->undoStack, QStringList{huge});
    QCOMPARE(histories.step("p", true, huge + QStringLiteral("c")), std::optional<QString>(huge));
    QCOMPARE(histories.find("p")->redoStack.size(), 1);
    QVERIFY(histories.find("p")->undoStack.isEmpty());
  }

  // A sheet stored by an earlier version with whole-text snapshots far beyond the budget is written
  // back with its history cut down to it, closed tabs included.
  void aStoredOversizedHistoryIsCutDownWhenTheWorkspaceIsSaved() {
    const QString big =
        QStringLiteral("# a note line of a long sheet, nothing to evaluate here\n").repeated(5'000);
    QStringList snapshots;
    for (int i = 0; i < 12; ++i) snapshots << big.left(big.size() - i);
    kiv::ScratchpadPage page(QStringLiteral("page_big"), QStringLiteral("Big"), big);
    page.undoStack = snapshots;
    kiv::ScratchpadPage closed(QStringLiteral("page_closed"), QStringLiteral("Closed"), big);
    closed.undoStack = snapshots;
    DocumentHarness h;
    h.storeWorkspace({page}, 0, {closed});
    h.start();
    const QStringList& kept = h.c().histories().find("page_big")->undoStack;
    QCOMPARE(kept.size(), int(kiv::UndoHistories::kMaxHistoryChars / big.size()));
    QCOMPARE(kept.last(), snapshots.last());
    h.c().flushAutoSave();
    QTRY_VERIFY(!h.writes.isEmpty());
    // Each sheet with at most the budget of history, where the twelve snapshots made it 26 sheets' worth.
    const qsizetype bound = 2 * (big.size() + kiv::UndoHistories::kMaxHistoryChars) + 10'000;
    QVERIFY2(h.writes.last().size() < bound, qPrintable(QString::number(h.writes.last().size())));
  }

  void undoWithNothingToUndoDoesNothing() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    QWidget window;
    h.c().undo(&window);
    h.c().redo(&window);
    QCOMPARE(h.text(), QStringLiteral("1"));
    QVERIFY(toastMessages(window).isEmpty());
    QVERIFY(!h.c().activePage().isDirty);
  }

  void undoRightAfterAClearIsAnOrdinaryStep() {
    DocumentHarness h;
    h.startWithSheets({"1\n2"});
    QWidget window;
    h.c().clearDocument(&window);
    QCOMPARE(h.text(), QString());
    QCOMPARE(toastMessages(window), QStringList{"Sheet cleared"});
    QVERIFY(h.c().activePage().content.isEmpty());
    h.c().undo(&window);
    QCOMPARE(h.text(), QStringLiteral("1\n2"));
    QCOMPARE(toastMessages(window).last(), QStringLiteral("Undo"));
  }

  void theClearToastsActionRestoresTheText() {
    DocumentHarness h;
    h.startWithSheets({"7"});
    QWidget window;
    h.c().clearDocument(&window);
    window.findChild<kiv::ToastWidget*>()->pressAction();
    QCOMPARE(h.text(), QStringLiteral("7"));
    QCOMPARE(h.c().activePage().content, QStringLiteral("7"));
  }

  // Undo in an empty main pane without snapshots brings back the cleared text, on any sheet.
  void undoInAnEmptySheetRestoresTheClearedText() {
    DocumentHarness h;
    h.startWithSheets({"5", ""});
    h.c().clearDocument();
    h.c().switchPage(1);
    QWidget window;
    h.c().undo(&window);
    QCOMPARE(h.text(), QStringLiteral("5"));
    QCOMPARE(toastMessages(window), QStringList{"Scratchpad restored"});
    QCOMPARE(h.c().pages().at(1).content, QStringLiteral("5"));
  }

  void undoClearDoesNothingOnceTheUserTyped() {
    DocumentHarness h;
    h.startWithSheets({"5"});
    h.c().clearDocument();
    h.type("8");
    h.c().undoClear();
    QCOMPARE(h.text(), QStringLiteral("8"));
  }

  void undoInTheDetachedPaneStepsItsOwnSheet() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    h.c().detachTab(1);
    DocumentHarness::typeInto(h.c().pane(kiv::EditorPane::Detached).editor(), "0");
    QCOMPARE(h.c().pages().at(1).content, QStringLiteral("20"));
    h.c().undo(nullptr, kiv::EditorPane::Detached);
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).editor().text(), QStringLiteral("2"));
    QCOMPARE(h.c().pages().at(1).content, QStringLiteral("2"));
    QCOMPARE(h.text(), QStringLiteral("1"));
    h.c().redo(nullptr, kiv::EditorPane::Detached);
    QCOMPARE(h.c().pane(kiv::EditorPane::Detached).editor().text(), QStringLiteral("20"));
  }

  void historiesAreSavedWithTheWorkspace() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    h.c().flushAutoSave();
    QTRY_COMPARE(h.writes.size(), 1);
    const QJsonObject sheet =
        QJsonDocument::fromJson(h.writes.last()).object().value("pages").toArray().at(0).toObject();
    QCOMPARE(sheet.value("undoStack").toArray(), QJsonArray{"1"});
  }
};

KIV_TEST_MAIN(DocumentHistoryTest)
#include "document_history_test.moc"
