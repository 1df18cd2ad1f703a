/*
 * Drives a document controller through the test harness and checks what its tabs, closed-tab stack
 * and split pane hold after each action. The harness names the starting sheets A, B, C and so on,
 * with ids such as page_a, and records engine calls, the ids the engine was told to forget, and
 * writes to storage. Tests act through `h.c()` and read back the main pane's text, the tab list or
 * the recorded calls. Tab indexes shift after each close, detach or reorder, so every index in a
 * test refers to the tab order at that moment.
 */
#include <QFuture>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/document/page_ids.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "support/document_harness.h"
#include "support/test_main.h"

namespace {

// The ids of the open sheets and of the closed-tab stack, which no two sheets share.
bool idsAreUnique(const kiv::DocumentController& controller) {
  // A set drops repeats, so it is as large as the list just when all ids differ. With ids x, y, x
  // the set holds 2 and the list 3, and the check fails.
  QSet<QString> ids;
  const QList<kiv::ScratchpadPage> sheets = controller.pages() + controller.closedTabs();
  for (const kiv::ScratchpadPage& sheet : sheets) ids.insert(sheet.id);
  return ids.size() == sheets.size();
}

// Keeps the order of the list it is given, so a comparison with the result checks tab order as
// well as which tabs are there.
QStringList titlesOf(const QList<kiv::ScratchpadPage>& pages) {
  QStringList titles;
  for (const kiv::ScratchpadPage& page : pages) titles.append(page.title);
  return titles;
}

}  // namespace

// Tabs, the closed-tab stack, the split pane, files and the split ratios.
class DocumentTabsTest : public QObject {
  Q_OBJECT

 private slots:
  // The typed 0 lands after the 1, so sheet A holds "10" with its caret at 2. Coming back must
  // restore both. The switch also evaluates the new sheet under its own id and sets the pane's
  // template name to the sheet's title.
  void switchingKeepsEachSheetsTextAndCaret() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    h.type("0");
    h.c().switchPage(1);
    QCOMPARE(h.text(), QStringLiteral("2"));
    QCOMPARE(h.engine.calls.last().scope, QStringLiteral("page_b"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).state().selectedTemplate, QStringLiteral("B"));
    h.c().switchPage(0);
    QCOMPARE(h.text(), QStringLiteral("10"));
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).editor().selection(), kiv::TextSelection::collapsed(2));
    QVERIFY(!h.writes.isEmpty() || !h.storage->isIdle());  // switching hands the workspace to the store
  }

  // With three sheets, going back from index 0 lands on 2, and going forward from 2 lands on 0.
  void previousAndNextWrapAround() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3"});
    h.c().previousTab();
    QCOMPARE(h.c().activeIndex(), 2);
    h.c().nextTab();
    QCOMPARE(h.c().activeIndex(), 0);
  }

  // The titles in use are A, Page 4 and C. The new sheet becomes Page 5 although Page 1 is free,
  // so numbering does not start from the lowest unused number. Renaming trims spaces at both ends,
  // and a name that is blank after trimming leaves the old title in place.
  void newPageTitlesSkipTitlesInUse() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3"});
    h.c().renamePage(1, "  Page 4 ");
    QCOMPARE(h.c().pages().at(1).title, QStringLiteral("Page 4"));
    h.c().newPage();
    QCOMPARE(h.c().activePage().title, QStringLiteral("Page 5"));
    QVERIFY(h.c().activePage().id.startsWith("page_"));
    QCOMPARE(h.c().activeIndex(), 3);
    h.c().renamePage(3, "   ");
    QCOMPARE(h.c().activePage().title, QStringLiteral("Page 5"));
  }

  void samplePagesOpenByTitle() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().createSamplePage("Quick Start");
    QCOMPARE(h.c().activePage().title, QStringLiteral("Quick Start"));
    QCOMPARE(h.text().split('\n').size(), 53);
    // An unknown title does not fail: the sheet takes the title as given, with the text of the
    // Linear Algebra sample in it.
    h.c().createSamplePage("No such sample");
    QCOMPARE(h.c().activePage().title, QStringLiteral("No such sample"));
    QCOMPARE(h.text(), *kiv::SampleDocuments::text("Linear Algebra & Matrices"));
  }

  // Both rows move tab A from 0 to 3 in A, B, C, D. Read as a gap, 3 lies between C and D in the
  // old order, which gives B, C, A, D. Read as an item index, 3 is where A ends up, which gives B,
  // C, D, A.
  void reorderingKeepsTheActiveAndDetachedTabs_data() {
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("gap index") << false << QStringList{"B", "C", "A", "D"};
    QTest::newRow("item index") << true << QStringList{"B", "C", "D", "A"};
  }
  void reorderingKeepsTheActiveAndDetachedTabs() {
    QFETCH(bool, adjusted);
    QFETCH(QStringList, titles);
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3", "4"});
    // B is active at 1 and D detached at 3. The move shifts B to 0 in both rows, and D to 2 in the
    // second, so the controller has to follow the sheets and not their old indexes.
    h.c().switchPage(1);
    h.c().detachTab(3);
    h.c().reorderPages(0, 3, adjusted);
    QCOMPARE(titlesOf(h.c().pages()), titles);
    QCOMPARE(h.c().activePage().title, QStringLiteral("B"));
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached)->title, QStringLiteral("D"));
  }

  void closingTheOnlyTabLeavesAnEmptyScratchpad() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().openFileIntoNewTab("f", "9", "/tmp/f.kiv");
    // Closes sheet A, which leaves the file's sheet as the only one. The next close then takes the
    // path that clears a sheet instead of removing it.
    h.c().closePage(0);
    QWidget window;
    h.c().closePage(0, &window);
    QCOMPARE(h.c().pages().size(), 1);
    // A copy, so the checks on it and the id kept below still describe the cleared sheet after the
    // restore.
    const kiv::ScratchpadPage page = h.c().activePage();
    QCOMPARE(page.id.isEmpty(), false);
    QCOMPARE(page.title, QStringLiteral("Scratchpad"));
    QCOMPARE(page.content, QString());
    QVERIFY(!page.isDirty);
    // The cleared sheet lets go of its file path, so it no longer stands for /tmp/f.kiv. The
    // file's text lives on in the closed-tab stack.
    QCOMPARE(page.filePath, std::nullopt);
    QCOMPARE(h.c().closedTabs().last().content, QStringLiteral("9"));
    QCOMPARE(window.findChild<kiv::ToastWidget*>()->message(), QStringLiteral("Sheet cleared"));
    const QString id = page.id;
    h.c().restoreClosedTab();
    QCOMPARE(h.c().activePage().content, QStringLiteral("9"));
    QVERIFY(h.c().activePage().id != id);  // its id was in use
  }

  // Every way a sheet comes gives it an id no open or closed sheet holds, and each sheet keeps its
  // own undo history.
  void everySheetHasAnIdAndAHistoryOfItsOwn() {
    DocumentHarness h;
    // The id the next new sheet would be made with is held already by a stored sheet.
    const QString made = kiv::makePageId(h.clock.now());
    // The id has parts joined by underscores, the last of them a number that goes up by one for
    // each id made. An id ending in _7 gives one ending in _8 here, with the parts before it
    // unchanged.
    const QString next = made.section(QLatin1Char('_'), 0, 1) + QLatin1Char('_') +
                         QString::number(made.section(QLatin1Char('_'), 2).toLongLong() + 1);
    h.storeWorkspace({kiv::ScratchpadPage(next, QStringLiteral("Stored"), QStringLiteral("5"))});
    h.start();
    h.c().newPage();
    QVERIFY(idsAreUnique(h.c()));
    h.c().openFileIntoNewTab(QStringLiteral("f"), QStringLiteral("9"), QStringLiteral("/tmp/f.kiv"));
    // The recovered sheet arrives with the id the stored sheet already has, so opening it must
    // give it another.
    h.c().openRecoveredSheets({kiv::ScratchpadPage(next, QStringLiteral("Recovered"), QStringLiteral("7"))});
    h.c().createSamplePage(kiv::SampleDocuments::fallbackTitle());
    QVERIFY(idsAreUnique(h.c()));
    h.c().closeAllPages();
    QVERIFY(idsAreUnique(h.c()));
    // The stored, new, file, recovered and sample sheets make five closed tabs, so five restores
    // bring them all back beside the cleared sheet.
    for (int i = 0; i < 5; ++i) h.c().restoreClosedTab();
    QVERIFY(idsAreUnique(h.c()));

    // Closing the only sheet keeps it open, emptied: its text and history go onto the stack. Only
    // the clear's own undo, which its message offers, brings the text back there.
    DocumentHarness one;
    one.startWithSheets({"1"});
    one.type("2");
    one.c().closePage(0);
    QVERIFY(idsAreUnique(one.c()));
    one.c().undo();
    QCOMPARE(one.text(), QStringLiteral("12"));
    // The first undo took back the clear. This one finds nothing more, since the step that typed
    // the 2 went to the stack with the closed copy.
    one.c().undo();
    QCOMPARE(one.text(), QStringLiteral("12"));
    one.c().restoreClosedTab();
    QCOMPARE(one.text(), QStringLiteral("12"));
    QVERIFY(idsAreUnique(one.c()));
    // The restored copy is a second tab with the typing history, so undo removes its 2. Sheet 0
    // must still read "12" afterwards, which shows that the two share no history.
    one.c().undo();
    QCOMPARE(one.text(), QStringLiteral("1"));
    one.c().switchPage(0);
    QCOMPARE(one.text(), QStringLiteral("12"));
  }

  // A stored workspace whose closed tabs repeat an open sheet's id, or each other's, opens with an id
  // of its own for each of them; the open sheet keeps its id, and a restored tab keeps its own text
  // and history apart from the open sheet's.
  void closedTabsStoredWithARepeatedIdOpenWithIdsOfTheirOwn() {
    DocumentHarness h;
    const QString id = QStringLiteral("page_shared");
    // The arguments are the open sheets, the active index and the closed tabs, oldest first. One
    // closed tab repeats the open sheet's id, and the other two repeat each other's.
    h.storeWorkspace(
        {kiv::ScratchpadPage(id, QStringLiteral("Open"), QStringLiteral("1"))}, 0,
        {kiv::ScratchpadPage(id, QStringLiteral("Closed"), QStringLiteral("2")),
         kiv::ScratchpadPage(QStringLiteral("page_twice"), QStringLiteral("Old"), QStringLiteral("3")),
         kiv::ScratchpadPage(QStringLiteral("page_twice"), QStringLiteral("Older"), QStringLiteral("4"))});
    h.start();
    QCOMPARE(h.c().activePage().id, id);
    QCOMPARE(h.c().closedTabs().size(), 3);
    QVERIFY(idsAreUnique(h.c()));
    // Unlike sheets set up by `startWithSheets`, this one opens with its caret at the start, so
    // the text becomes "01" and not "10".
    h.type("0");
    h.c().restoreClosedTab();
    h.c().restoreClosedTab();
    h.c().restoreClosedTab();
    QVERIFY(idsAreUnique(h.c()));
    // Each restore takes the newest closed tab and adds it at the end, so the stored order Closed,
    // Old, Older comes back reversed after Open.
    QCOMPARE(titlesOf(h.c().pages()), (QStringList{"Open", "Older", "Old", "Closed"}));
    h.c().switchPage(0);
    QCOMPARE(h.text(), QStringLiteral("01"));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("1"));
    h.c().switchPage(3);
    QCOMPARE(h.text(), QStringLiteral("2"));
  }

  // Passing a window makes the close show a toast there, and its action runs the restore. The
  // reopened sheet goes to the end of the strip, not back to its old place, so A, B becomes B, A.
  // It gets its id page_a back, since no other sheet took it meanwhile.
  void closingATabOffersToReopenIt() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    QWidget window;
    h.c().closePage(0, &window);
    kiv::ToastWidget* toast = window.findChild<kiv::ToastWidget*>();
    QCOMPARE(toast->message(), QStringLiteral("Closed \"A\""));
    QCOMPARE(toast->actionText(), QStringLiteral("Reopen"));
    QCOMPARE(h.text(), QStringLiteral("2"));
    toast->pressAction();
    QCOMPARE(titlesOf(h.c().pages()), (QStringList{"B", "A"}));
    QCOMPARE(h.c().activePage().id, QStringLiteral("page_a"));
    QCOMPARE(h.text(), QStringLiteral("1"));
  }

  // The text "10" returns together with the step that typed the 0, so one undo gives "1". Taking
  // the tab back also empties the stack, after which there is nothing left to restore.
  void aRestoredTabBringsItsUndoHistoryBack() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    h.type("0");
    h.c().closePage(0);
    QVERIFY(h.c().canRestoreClosedTab());
    QWidget window;
    h.c().restoreClosedTab(&window);
    QCOMPARE(window.findChild<kiv::ToastWidget*>()->message(), QStringLiteral("Restored \"A\""));
    QCOMPARE(h.text(), QStringLiteral("10"));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("1"));
    QVERIFY(!h.c().canRestoreClosedTab());
  }

  void theClosedTabStackHoldsFifty() {
    DocumentHarness h;
    h.startWithSheets({"first"});
    // Fifty new sheets and A make 51 closed tabs, one more than the stack holds, so the oldest
    // entry drops out.
    for (int i = 0; i < 50; ++i) h.c().newPage(QStringLiteral("T%1").arg(i));
    h.c().closeAllPages();
    QCOMPARE(h.c().closedTabs().size(), 50);
    QCOMPARE(h.c().closedTabs().first().title, QStringLiteral("T0"));  // "A" was the oldest
    QCOMPARE(h.c().closedTabs().last().title, QStringLiteral("T49"));
    QCOMPARE(h.c().activePage().title, QStringLiteral("Scratchpad"));
    // Closing all tabs leaves the empty sheet marked as changed, whereas closing a sole tab with
    // `closePage` leaves it unmarked.
    QVERIFY(h.c().activePage().isDirty);  // the clear marks the new sheet
  }

  // Goes through single, bulk and last-tab closes with far fewer than fifty entries on the stack.
  // The engine must keep its state for each of those sheets, because a restore could still bring
  // them back.
  void aClosedTabThatCanBeReopenedKeepsItsEngineState() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3", "4"});
    h.c().closePage(0);
    h.c().closeOtherPages(0);
    h.c().closeAllPages();
    h.c().closePage(0);
    h.c().restoreClosedTab();
    QCOMPARE(h.engine.forgotten, QStringList());
  }

  void theEngineForgetsATabOnceItFallsOffTheClosedStack() {
    DocumentHarness h;
    h.startWithSheets({"first"});
    for (int i = 0; i < 50; ++i) h.c().newPage(QStringLiteral("T%1").arg(i));
    // Index 1 is T0, the first sheet made after A. It has to be read before the close, and is the
    // next to fall off once A has gone.
    const QString oldestNew = h.c().pages().at(1).id;
    h.c().closeAllPages();
    QCOMPARE(h.engine.forgotten, QStringList{"page_a"});
    // The new sheet opens at index 1, beside the cleared one. Closing it puts one more entry on a
    // full stack, which pushes T0 out.
    h.c().newPage();
    h.c().closePage(1);
    QCOMPARE(h.engine.forgotten, (QStringList{"page_a", oldestNew}));
    QCOMPARE(h.c().closedTabs().size(), 50);
  }

  // Closing the last tab clears it in place: the sheet keeps its id, and its old text sits on the
  // stack under an id of its own, so the engine is never told to forget the sheet still in use.
  void aClearedLastTabStillInUseIsNotForgotten() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().closePage(0);
    QCOMPARE(h.c().activePage().id, QStringLiteral("page_a"));
    const QString closedCopy = h.c().closedTabs().last().id;
    QVERIFY(closedCopy != QStringLiteral("page_a"));
    // Each round opens a second sheet and closes it, which adds one entry. The fiftieth pushes out
    // the cleared sheet's old text, and just that entry's id may reach the engine's forgotten
    // list.
    for (int i = 0; i < 50; ++i) {
      h.c().newPage();
      h.c().closePage(1);
    }
    QVERIFY(h.c().closedTabs().first().id != closedCopy);
    QCOMPARE(h.engine.forgotten, QStringList{closedCopy});
  }

  void closingTheDetachedTabEndsTheSplit() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3"});
    h.c().detachTab(2);
    // Removing B moves the detached C from 2 to 1, and the detached index must follow. The next
    // close at 1 therefore hits C itself and ends the split.
    h.c().closePage(1);
    QCOMPARE(h.c().detachedIndex(), std::optional<int>(1));
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached)->title, QStringLiteral("C"));
    h.c().closePage(1);
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached), std::nullopt);
  }

  void closeOtherPagesKeepsTheGivenAndPinnedTabs() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3", "4"});
    // D is pinned and B is the tab given, so A and C close. A was active, so the main pane moves
    // to B.
    h.c().togglePinPage(3);
    h.c().closeOtherPages(1);
    QCOMPARE(titlesOf(h.c().pages()), (QStringList{"B", "D"}));
    QCOMPARE(h.c().activePage().title, QStringLiteral("B"));
    QCOMPARE(h.text(), QStringLiteral("2"));
  }

  void closingLeftTabsStacksThemRightToLeft() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3"});
    // B is closed first and A last, so A is on top of the stack and comes back first. The restored
    // A lands to the right of C, where `closeRightPages` then finds it.
    h.c().closeLeftPages(2);
    QCOMPARE(titlesOf(h.c().pages()), QStringList{"C"});
    h.c().restoreClosedTab();
    QCOMPARE(h.c().activePage().title, QStringLiteral("A"));
    h.c().closeRightPages(0);
    QCOMPARE(titlesOf(h.c().pages()), QStringList{"C"});
  }

  void closingAllTabsStacksThemLeftToRight() {
    DocumentHarness h;
    h.startWithSheets({"1", "2", "3"});
    // A, B and C go onto the stack in that order, so the first restore returns C, the opposite end
    // from closing the tabs to the left.
    h.c().closeAllPages();
    QCOMPARE(titlesOf(h.c().pages()), QStringList{"Scratchpad"});
    QCOMPARE(h.text(), QString());
    h.c().restoreClosedTab();
    QCOMPARE(h.c().activePage().title, QStringLiteral("C"));
  }

  void detachingTheActiveTabEvaluatesItUnderTheDetachedKey() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    // The detached pane evaluates under the fixed scope "detached" instead of the sheet's id. The
    // main pane can't keep showing the same sheet, so it moves to B and evaluates that one second.
    h.c().detachTab(0);
    QCOMPARE(h.engine.calls.at(h.engine.calls.size() - 2).scope, QStringLiteral("detached"));
    QCOMPARE(h.engine.calls.last().scope, QStringLiteral("page_b"));
    QCOMPARE(h.c().activePage().title, QStringLiteral("B"));
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached)->title, QStringLiteral("A"));
    QVERIFY(h.c().pages().at(0).isDetached);
  }

  void switchingToTheSplitTabEndsTheSplitWithItsText() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    h.c().detachTab(1);
    // Typed into the split pane's own editor. The switch has to carry this text into the sheet
    // before it ends the split, or the main pane would show "2" without the 5.
    DocumentHarness::typeInto(h.c().pane(kiv::EditorPane::Detached).editor(), "5");
    h.c().switchPage(1);
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached), std::nullopt);
    QCOMPARE(h.text(), QStringLiteral("25"));
    QVERIFY(!h.c().activePage().isDetached);
  }

  void attachingKeepsTheDetachedText() {
    DocumentHarness h;
    h.startWithSheets({"1", "2"});
    h.c().detachTab(1);
    DocumentHarness::typeInto(h.c().pane(kiv::EditorPane::Detached).editor(), "5");
    // Ending the split writes the pane's text back to its sheet and leaves the main pane on A.
    h.c().attachTab();
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached), std::nullopt);
    QCOMPARE(h.c().pages().at(1).content, QStringLiteral("25"));
    QCOMPARE(h.text(), QStringLiteral("1"));
  }

  void toggleSplitScreenWithOneTab() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    // A split needs a second sheet, so one is made and detached while A stays active.
    h.c().toggleSplitScreen();
    QCOMPARE(titlesOf(h.c().pages()), (QStringList{"A", "Split Scratchpad"}));
    QCOMPARE(h.c().activePage().title, QStringLiteral("A"));
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached)->title, QStringLiteral("Split Scratchpad"));
    h.c().toggleSplitScreen();
    QCOMPARE(h.c().paneTab(kiv::EditorPane::Detached), std::nullopt);
  }

  void openingAFileAlreadyOpenSwitchesToIt() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().openFileIntoNewTab("notes", "7", "/home/u/Notes.kiv");
    QCOMPARE(h.c().activePage().filePath, std::optional<QString>("/home/u/Notes.kiv"));
    QVERIFY(!h.c().activePage().isDirty);
    h.c().switchPage(0);
    // The path matches an open tab, so the controller switches to it and ignores the text passed
    // in, and edits in that tab would not be overwritten. The recent list still has one entry for
    // the path.
    h.c().openFileIntoNewTab("notes", "other text", "/home/u/Notes.kiv");
    QCOMPARE(h.c().pages().size(), 2);
    QCOMPARE(h.c().activeIndex(), 1);
    QCOMPARE(h.text(), QStringLiteral("7"));
    QCOMPARE(h.uiPrefs->recentFiles().size(), 1);
  }

  // Paths differing in letter case name two files.
  void aPathDifferingOnlyInCaseOpensItsOwnTab() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().openFileIntoNewTab("notes", "7", "/home/u/Notes.kiv");
    h.c().openFileIntoNewTab("notes", "8", "/home/u/notes.kiv");
    QCOMPARE(h.c().pages().size(), 3);
    QCOMPARE(h.text(), QStringLiteral("8"));
  }

  void savingToANewPathRenamesTheTab() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.type("2");
    const QString path = h.folder.filePath("report.final.kiv");
    QFuture<bool> saved = h.c().savePane(kiv::EditorPane::Main, path);
    // The save finishes later, so the event loop has to run before its result is read.
    QTRY_VERIFY(saved.isFinished());
    QVERIFY(saved.result());
    QCOMPARE(readBytesOf(path), QByteArray("12"));
    // Only the last suffix is cut: report.final.kiv becomes "report.final".
    QCOMPARE(h.c().activePage().title, QStringLiteral("report.final"));
    QVERIFY(!h.c().activePage().isDirty);
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).state().selectedTemplate, QStringLiteral("report.final"));
    h.c().renamePage(0, "Mine");
    // Without a path the save goes to the file the sheet already has, and the title the user chose
    // stays.
    QFuture<bool> again = h.c().savePane(kiv::EditorPane::Main);
    QTRY_VERIFY(again.isFinished());
    QVERIFY(again.result());
    QCOMPARE(h.c().activePage().title, QStringLiteral("Mine"));
  }

  void savingWithoutAPathFails() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    // The results are read at once, without running the event loop. The first save has no path to
    // go to, and the second names a pane that shows no sheet.
    QVERIFY(!h.c().savePane(kiv::EditorPane::Main).result());
    QVERIFY(!h.c().savePane(kiv::EditorPane::Detached, h.folder.filePath("x.kiv")).result());
    QFile blocker(h.folder.filePath("blocker"));  // a file where the folder would be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QFuture<bool> unwritable = h.c().savePane(kiv::EditorPane::Main, h.folder.filePath("blocker/x.kiv"));
    QTRY_VERIFY(unwritable.isFinished());
    QVERIFY(!unwritable.result());
  }

  void splitRatiosAreClampedAndTheMainOneStored() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    // Connected before the first change, so that its count covers every change of the ratio in
    // this test.
    QSignalSpy ratio(&h.c(), &kiv::DocumentController::splitRatioChanged);
    h.c().setSplitRatio(0.9);
    QCOMPARE(h.c().splitRatio(), 0.85);
    QCOMPARE(h.uiPrefs->splitRatio(), std::optional<double>(0.85));
    // This is clamped to 0.85, the value already set, so no second signal is sent.
    h.c().setSplitRatio(0.8505);
    QCOMPARE(ratio.size(), 1);
    h.c().resetSplitRatio();
    QCOMPARE(h.c().splitRatio(), 0.6);
    // A reset removes the stored value instead of storing 0.6.
    QCOMPARE(h.uiPrefs->splitRatio(), std::nullopt);
    h.c().setWorkspaceSplitRatio(0.1);
    QCOMPARE(h.c().workspaceSplitRatio(), 0.2);
  }

  void toggleTabStripIsStored() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    h.c().toggleTabStrip();
    QVERIFY(h.c().tabStripCollapsed());
    QVERIFY(h.uiPrefs->tabStripCollapsed());
  }

 private:
  // Gives an empty array when the file can't be opened, so a save that wrote nothing fails the
  // comparison.
  static QByteArray readBytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

KIV_TEST_MAIN(DocumentTabsTest)
#include "document_tabs_test.moc"
