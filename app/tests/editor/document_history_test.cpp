#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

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

  // A quick run of one-character edits far apart is one step, spanning the stretch between them:
  // undo gives back the text before the run and redo the text after it, wherever the edits lie and
  // whatever the texts share around them.
  void aQuickRunOfEditsFarApartIsOneStep_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("edits");  // "position:removed:inserted"
    QTest::newRow("at the end, then at the start") << "abcdef" << QStringList{"6:0:1", "7:0:2", "0:0:3"};
    QTest::newRow("in the middle, then at the end")
        << "x = 1\ny = 2\nz = 3" << QStringList{"6:0:7", "17:0:8", "18:1:", "7:0:4"};
    QTest::newRow("repeated letters") << "aaaaaa" << QStringList{"3:0:a", "0:1:", "6:0:a", "2:1:"};
    QTest::newRow("an edit taken back within the run")
        << "12345" << QStringList{"2:0:9", "2:1:", "5:0:0", "0:0:0"};
  }
  void aQuickRunOfEditsFarApartIsOneStep() {
    QFETCH(QString, start);
    QFETCH(QStringList, edits);
    kiv::UndoHistories histories;
    QString current = start;
    qint64 at = 1'000'000;
    for (const QString& edit : edits) {
      const QStringList parts = edit.split(u':');
      QString next = current;
      next.replace(parts[0].toInt(), parts[1].toInt(), parts[2]);
      histories.record("p", current, next, QDateTime::fromMSecsSinceEpoch(at += 100));
      current = next;
    }
    const std::optional<QString> undone = histories.step("p", true, current);
    QVERIFY(undone);
    QCOMPARE(*undone, start);
    QVERIFY(!histories.step("p", true, *undone));
    const std::optional<QString> redone = histories.step("p", false, *undone);
    QVERIFY(redone);
    QCOMPARE(*redone, current);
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
    QCOMPARE(h.c().histories().find("page_a")->undoTexts(), QStringList{"7"});
  }

  void atMost100SnapshotsAreKept() {
    DocumentHarness h;
    h.startWithSheets({""});
    for (int i = 0; i < 101; ++i) h.type(QStringLiteral("%1;").arg(i));  // each a paste of its own
    const QStringList undo = h.c().histories().find("page_a")->undoTexts();
    QCOMPARE(undo.size(), 100);
    QCOMPARE(undo.first(), QStringLiteral("0;"));
  }

  // Steps are changes, not copies: a sheet of megabytes keeps all its steps of small edits, and
  // undoing walks back through them.
  void aLargeSheetKeepsItsStepsOfSmallEdits() {
    const QString sheet(5'000'000, QLatin1Char('x'));
    kiv::UndoHistories histories;
    // Each text's hash, not the text: 121 copies of ten megabytes would crowd a busy machine.
    QList<size_t> hashes{qHash(sheet)};
    QString current = sheet;
    for (int i = 0; i < 120; ++i) {
      QString next = current;
      next.insert(i * 40'000, QLatin1Char('0' + i % 10));
      // A second apart: each edit is a step of its own.
      histories.record("p", current, next, QDateTime::fromMSecsSinceEpoch(1'000'000 + i * 1000));
      hashes << qHash(next);
      current = std::move(next);
    }
    QCOMPARE(histories.find("p")->undoStack.size(), kiv::UndoHistories::kMaxSnapshots);
    for (int back = 1; back <= kiv::UndoHistories::kMaxSnapshots; ++back) {
      const std::optional<QString> restored = histories.step("p", true, current);
      QVERIFY(restored);
      QVERIFY2(qHash(*restored) == hashes.at(hashes.size() - 1 - back), qPrintable(QString::number(back)));
      current = *restored;
    }
    QVERIFY(!histories.step("p", true, current));
    const std::optional<QString> redone = histories.step("p", false, current);
    QVERIFY(redone);
    QCOMPARE(qHash(*redone), hashes.at(hashes.size() - 100));
  }

  // Steps are bounded by the size of their changes too: the oldest go first, the last step always
  // stays.
  void theHistoryKeepsWithinItsSizeBudget() {
    const qsizetype budget = kiv::UndoHistories::kMaxHistoryChars;
    kiv::UndoHistories histories;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'000'000);
    // Each edit replaces the whole text with a third of the budget's worth of another letter.
    QString text(budget / 3, QLatin1Char('a'));
    for (int i = 1; i <= 5; ++i) {
      const QString next(budget / 3, QLatin1Char('a' + i));
      histories.record("p", text, next, now);
      text = next;
    }
    QCOMPARE(histories.find("p")->undoStack.size(), 2);
    QCOMPARE(histories.find("p")->undoTexts(),
             QStringList({QString(budget / 3, QLatin1Char('d')), QString(budget / 3, QLatin1Char('e'))}));

    // A change that takes away more than the whole budget is the one step left.
    const QString huge(budget + 10, QLatin1Char('z'));
    histories.record("p", text, huge, now);
    histories.record("p", huge, QStringLiteral("small"), now);
    QCOMPARE(histories.find("p")->undoTexts(), QStringList{huge});
    QCOMPARE(histories.step("p", true, QStringLiteral("small")), std::optional<QString>(huge));
    QCOMPARE(histories.find("p")->redoStack.size(), 1);
    QVERIFY(histories.find("p")->undoStack.isEmpty());
  }

  // A sheet stored by an earlier version with whole-text snapshots keeps its steps, now as changes,
  // and is written back at about its own size, closed tabs included.
  void aStoredWholeTextHistoryIsKeptAsChanges() {
    const QString big =
        QStringLiteral("# a note line of a long sheet, nothing to evaluate here\n").repeated(5'000);
    QStringList snapshots;
    for (int i = 12; i > 0; --i) snapshots << big.left(big.size() - i);
    kiv::ScratchpadPage page(QStringLiteral("page_big"), QStringLiteral("Big"), big);
    page.undoStack = snapshots;
    kiv::ScratchpadPage closed(QStringLiteral("page_closed"), QStringLiteral("Closed"), big);
    closed.undoStack = snapshots;
    DocumentHarness h;
    h.storeWorkspace({page}, 0, {closed});
    h.start();
    QCOMPARE(h.c().histories().find("page_big")->undoTexts(), snapshots);
    h.c().undo();
    QCOMPARE(h.text(), snapshots.last());
    h.c().flushAutoSave();
    QTRY_VERIFY(!h.writes.isEmpty());
    // Both sheets about once each (their line feeds written as two characters), where the twelve
    // snapshots made them thirteen sheets' worth each.
    const qsizetype bound = 3 * big.size();
    QVERIFY2(h.writes.last().size() < bound, qPrintable(QString::number(h.writes.last().size())));
    const auto written = kiv::parseWorkspace(h.writes.last(), QDateTime::currentDateTime());
    QVERIFY(written && written.value());
    kiv::UndoHistories reread;
    reread.install(written.value()->workspace.closedTabs.at(0));
    QCOMPARE(reread.find("page_closed")->undoTexts(), snapshots);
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
    // The step back from "12" to "1": the character at 1 taken away.
    const QJsonObject step{{"at", 1}, {"remove", 1}, {"insert", ""}};
    QCOMPARE(sheet.value("undoEdits").toArray(), QJsonArray{step});
    QCOMPARE(sheet.value("undoStack").toArray(), QJsonArray{});
  }
};

KIV_TEST_MAIN(DocumentHistoryTest)
#include "document_history_test.moc"
