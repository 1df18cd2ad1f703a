/*
 * Drives the studio window through its cards, chips, search field, tester and dialogs, and reads
 * back what the store, the toasts and the insert callback received. Tests put a small library into
 * the rig before opening the studio, so names, counts and order are known; the failed write test
 * uses a store that cannot write instead. Filters and functions live in the store, and the window
 * is checked to follow them. Closing an overlay takes effect later, so tests wait until no open
 * one of that type is found.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/features/functions/studio/confirm_dialog.h"
#include "kiv/app/features/functions/studio/function_card.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Four functions in three categories, in the order the cards are expected to show. Just "roi" is
// flagged as built in, and "golden" has no parameters. Counts, default selection and button checks
// below depend on these details.
QList<SavedFunction> studioLibrary() {
  return {studioFunction("roi", {"gain", "cost"}, "(gain - cost) / cost * 100", "Finance", true,
                         "Return on investment"),
          studioFunction("tip", {"bill", "pct"}, "bill * pct / 100", "Finance"),
          studioFunction("area", {"r"}, "pi * r^2", "Geometry"),
          studioFunction("golden", {}, "1.618", "Constants")};
}

// Keeps the order of cards(), so a comparison with this list checks both the filter and the
// sequence.
QStringList cardNames(const FunctionStudioWindow& studio) {
  QStringList names;
  for (FunctionCard* card : studio.cards()) names << card->function().name;
  return names;
}

// Matches the whole text, case included, and returns null when no chip has it.
QPushButton* chip(const FunctionStudioWindow& studio, const QString& text) {
  for (QPushButton* c : studio.categoryChips())
    if (c->text() == text) return c;
  return nullptr;
}

// Finds an overlay of the given type below the window that is not closing. One that has been
// dismissed can remain a child for a while, so the isClosing() test keeps it from being taken for
// an open one. Returns null when none is open.
template <class T>
T* openOverlay(QWidget& window) {
  const QList<T*> found = window.findChildren<T*>();
  for (T* overlay : found)
    if (!overlay->isClosing()) return overlay;
  return nullptr;
}

}  // namespace

// Every test builds its own StudioRig, so none depends on filters, toasts or functions left by
// another.
class StudioWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void typingInTheSearchFieldFiltersTheCardsAndTheFooterCounts() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(studio);
    QCOMPARE(cardNames(*studio), QStringList({"roi", "tip", "area", "golden"}));
    QCOMPARE(studio->footerLine()->text(), QStringLiteral("Showing 4 of 4 functions across 3 categories"));
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("roi"));
    // The upper-case text matches the lower-case parameter "bill" of "tip", so the search ignores
    // case and looks beyond the name.
    QTest::keyClicks(studio->searchField(), "BILL");
    QCOMPARE(rig.store->searchQuery(), QStringLiteral("BILL"));
    QCOMPARE(cardNames(*studio), QStringList({"tip"}));
    // The filter hid the selected function: the first remaining one is selected and tested.
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("tip"));
    QCOMPARE(studio->tester()->callField()->text(), QStringLiteral("tip(20, 10)"));
    // The first number follows the filter, while the total and the category count still describe
    // the whole library: the one match is in Finance, yet three categories are reported.
    QCOMPARE(studio->footerLine()->text(), QStringLiteral("Showing 1 of 4 functions across 3 categories"));
  }

  void categoryChipsFilterAndTheFilterOutlivesTheWindow() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QStringList chips;
    for (QPushButton* c : studio->categoryChips()) chips << c->text();
    // "All" leads and the rest are sorted by name; the library itself lists Finance, Geometry,
    // Constants.
    QCOMPARE(chips, QStringList({"All", "Constants", "Finance", "Geometry"}));
    clickButton(chip(*studio, "Finance"));
    QCOMPARE(rig.store->selectedCategory(), QStringLiteral("Finance"));
    QCOMPARE(cardNames(*studio), QStringList({"roi", "tip"}));
    // The chip is looked up again after the click, so the check holds even if the filter rebuilt
    // the row. The heavier font marks the chosen chip.
    QVERIFY(chip(*studio, "Finance")->styleSheet().contains(QStringLiteral("font-weight: 600")));
    QTest::keyClick(studio->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!openOverlay<FunctionStudioWindow>(rig.window));

    // The category is held by the store, not by the window, so a second studio opens with Finance
    // still applied.
    FunctionStudioWindow* again = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QCOMPARE(cardNames(*again), QStringList({"roi", "tip"}));
    // The search narrows what the category leaves. With no card left there is nothing to select,
    // and the tester has to drop its target too.
    QTest::keyClicks(again->searchField(), "zzz");
    QVERIFY(again->cards().isEmpty());
    QVERIFY(again->emptyState());
    QCOMPARE(again->footerLine()->text(), QStringLiteral("Showing 0 of 4 functions across 3 categories"));
    QVERIFY(!again->selectedFunction());
    QVERIFY(!again->tester()->target());
    // Resets both filters at once: clearing the search alone would leave the two Finance cards
    // instead of four.
    clickButton(again->clearFiltersButton());
    QCOMPARE(again->searchField()->text(), QString());
    QCOMPARE(rig.store->selectedCategory(), QStringLiteral("All"));
    QCOMPARE(again->cards().size(), 4);
  }

  void anEmptyLibraryShowsTheEmptyStateAndATesterWithoutTarget() {
    StudioRig rig;
    rig.setLibrary({});
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(studio->emptyState());
    QCOMPARE(studio->footerLine()->text(), QStringLiteral("Showing 0 of 0 functions across 0 categories"));
    QVERIFY(!studio->tester()->target());
    // Without a function to call, the field starts with a plain sum, so the tester still has
    // something to evaluate.
    QCOMPARE(studio->tester()->callField()->text(), QStringLiteral("2 + 2"));
  }

  void cardsShowTheCoreTagAndOfferDeleteOnlyForOwnFunctions() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    FunctionCard* roi = studio->cardFor("roi");
    FunctionCard* tip = studio->cardFor("tip");
    // A built-in function has no delete button at all, so the lookup returns null rather than a
    // disabled button.
    QVERIFY(!roi->button("delete"));
    QVERIFY(tip->button("delete"));
    bool core = false;
    for (QLabel* label : roi->findChildren<QLabel*>()) core = core || label->text() == QLatin1String("CORE");
    QVERIFY(core);
    QCOMPARE(roi->button("Insert Call")->options().tooltip, QStringLiteral("Insert roi() at cursor"));
    QCOMPARE(roi->button("Insert Def")->options().tooltip,
             QStringLiteral("Insert full definition \"roi(gain, cost) = (gain - cost) / cost * 100\""));
  }

  void insertCallPutsTheCallAtTheCaretWithItsParametersSelected() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    EditorTextController editor;
    // "a = 1" and its line break take six characters, so offset 6 puts the caret at the start of
    // the second line, before "b".
    editor.setValue(QStringLiteral("a = 1\nb"), TextSelection::collapsed(6));
    QStringList inserted;
    // Records the text and also inserts it into a real controller, so the test can check both what
    // the studio handed over and where it landed.
    auto onInsert = [&](const QString& text) {
      inserted << text;
      FunctionStore::insertSnippetIntoController(editor, text);
    };
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), onInsert);
    clickButton(studio->cardFor("tip")->button("Insert Call"));
    QCOMPARE(editor.text(), QStringLiteral("a = 1\ntip(bill, pct)b"));
    // "tip(" is four characters long, so the selection starts at 6 + 4 = 10. The nine characters
    // of "bill, pct" end it at 19, leaving the brackets outside: typing replaces the parameters
    // and keeps the call.
    QCOMPARE(editor.selection().base, 10);
    QCOMPARE(editor.selection().extent, 19);
    QVERIFY(rig.toasts().contains(QStringLiteral("Inserted \"tip(bill, pct)\" at cursor")));
    QVERIFY(openOverlay<FunctionStudioWindow>(rig.window));  // the studio stays open
    // A double press on a card inserts the call too; a constant goes in as a sheet reads it, by its
    // bare name, from the double press and from "Insert Call" alike.
    FunctionCard* golden = studio->cardFor("golden");
    // The point near the corner is given because QTest otherwise presses at the centre of the
    // widget.
    QTest::mouseDClick(golden, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCOMPARE(inserted.last(), QStringLiteral("golden"));
    QCOMPARE(golden->button("Insert Call")->options().tooltip, QStringLiteral("Insert golden at cursor"));
    clickButton(golden->button("Insert Call"));
    QCOMPARE(inserted.last(), QStringLiteral("golden"));
    QVERIFY(rig.toasts().contains(QStringLiteral("Inserted \"golden\" at cursor")));
    clickButton(studio->cardFor("area")->button("Insert Def"));
    QCOMPARE(inserted.last(), QStringLiteral("area(r) = pi * r^2"));
  }

  void theTestersInsertCallGoesThroughTheStudioAndAnEmptyCallInsertsNothing() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    // "Test Live" selects the card's function as well as loading a trial call into the tester.
    clickButton(studio->cardFor("area")->button("Test Live"));
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("area"));
    LiveFunctionTester* tester = studio->tester();
    QCOMPARE(tester->callField()->text(), QStringLiteral("area(0.05)"));
    clickButton(tester->insertButton());
    QCOMPARE(rig.inserted, QStringList({"area(0.05)"}));
    QVERIFY(rig.toasts().contains(QStringLiteral("Inserted \"area(0.05)\" at cursor")));
    // Empties the field by key, as a user would. The count of inserted texts must then stay at one
    // after the button is pressed again.
    tester->callField()->setFocus();
    tester->callField()->selectAll();
    QTest::keyClick(tester->callField(), Qt::Key_Delete);
    clickButton(tester->insertButton());
    QCOMPARE(rig.inserted.size(), 1);
    // A constant's test call reads "golden()"; the sheet gets what it reads, the bare name.
    clickButton(studio->cardFor("golden")->button("Test Live"));
    QCOMPARE(tester->callField()->text(), QStringLiteral("golden()"));
    clickButton(tester->insertButton());
    QCOMPARE(rig.inserted.last(), QStringLiteral("golden"));
  }

  void deletingAfterConfirmationSelectsTheFirstRemainingFunction() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    // Selects "tip" before deleting it, since "roi" is selected on opening; otherwise the check
    // that the selection moves back to "roi" would prove nothing.
    QTest::mouseClick(studio->cardFor("tip"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("tip"));
    clickButton(studio->cardFor("tip")->button("delete"));
    ConfirmDialog* confirm = openOverlay<ConfirmDialog>(rig.window);
    QVERIFY(confirm);
    // Cancelling must leave all four functions in place.
    clickButton(confirm->cancelButton());
    QCOMPARE(studio->cards().size(), 4);
    clickButton(studio->cardFor("tip")->button("delete"));
    // Fetched anew, because the first dialog was dismissed and its pointer must not be used again.
    confirm = openOverlay<ConfirmDialog>(rig.window);
    QVERIFY(confirm->findChildren<QLabel*>().first()->text() == QStringLiteral("Delete \"tip\"?"));
    clickButton(confirm->confirmButton());
    QCOMPARE(cardNames(*studio), QStringList({"roi", "area", "golden"}));
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("roi"));
    QVERIFY(rig.toasts().contains(QStringLiteral("Deleted function \"tip\"")));
    QVERIFY(!rig.anyErrorToast());
  }

  void aFailedWriteShowsAnErrorToastInsteadOfTheConfirmation() {
    // A plain file stands where the store's path needs a directory, so "file/sub" cannot be
    // created and writes below it fail. The temporary directory is declared before the rig and
    // therefore outlives it.
    QTemporaryDir blocked;
    QFile blocker(blocked.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StudioRig rig(blocked.filePath("file/sub"));
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    clickButton(studio->restoreButton());
    ConfirmDialog* confirm = openOverlay<ConfirmDialog>(rig.window);
    QVERIFY(confirm);
    clickButton(confirm->confirmButton());
    // Success must not be announced when nothing was written, so the test asks for an error toast
    // and for the absence of the usual message.
    QVERIFY(!rig.toasts().contains(QStringLiteral("Restored core function defaults")));
    QVERIFY(rig.anyErrorToast());
  }

  void restoringDefaultsConfirmsAfterTheWrite() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    clickButton(studio->restoreButton());
    clickButton(openOverlay<ConfirmDialog>(rig.window)->confirmButton());
    QVERIFY(rig.toasts().contains(QStringLiteral("Restored core function defaults")));
    // Compares with the store rather than a fixed number, so the test does not depend on how many
    // defaults there are.
    QCOMPARE(studio->cards().size(), rig.store->allFunctions().size());
    // "area" came from the test's library and is gone. "tip" was a user's function there and is
    // now present as a built-in one, which shows that it was replaced and not merely kept.
    QVERIFY(!studio->cardFor("area"));
    QVERIFY(studio->cardFor("tip")->function().isBuiltIn);
  }

  void duplicatingAddsTheCopyWithoutSelectingIt() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    clickButton(studio->cardFor("tip")->button("duplicate"));
    // The copy goes to the front of the list, yet the selection stays on "roi", so selection does
    // not simply follow the first card.
    QCOMPARE(cardNames(*studio).first(), QStringLiteral("tip_copy"));
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("roi"));
  }

  // The copy of a function the engine keeps but cannot read is named where it is made, in the
  // engine's words, as the editor names a function it saves; a copy that reads is not.
  void aDuplicateTheEngineCannotReadIsNamedWhereItIsMade_data() {
    // "callError" is what the engine answers to the trial call; "notice" is the toast expected
    // from it, empty for none. In the first row the toast quotes the error without its "Evaluation
    // error: " prefix.
    QTest::addColumn<QString>("callError");
    QTest::addColumn<QString>("notice");
    QTest::newRow("body does not read")
        << "Evaluation error: The body of 'tip_copy' does not read here: Undefined variable: 'l'"
        << "Function \"tip_copy\" is saved, but it cannot be used as it stands: The body of 'tip_copy' "
           "does not read here: Undefined variable: 'l'";
    // An error met while calculating shows that the body was read, so the copy is usable and no
    // toast is due.
    QTest::newRow("reads, the trial arguments fail") << "Cannot divide by zero" << QString();
  }
  void aDuplicateTheEngineCannotReadIsNamedWhereItIsMade() {
    QFETCH(QString, callError);
    QFETCH(QString, notice);
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    // Scripts the engine's answers by line. The definition line fails in both rows, but the second
    // row still expects no error toast, so the verdict has to come from the trial call.
    rig.lineErrors.insert(QStringLiteral("tip_copy(0, 0)"), callError);
    rig.lineErrors.insert(QStringLiteral("tip_copy(bill, pct) = bill * pct / 100"),
                          QStringLiteral("Could not read 'l'"));
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    clickButton(studio->cardFor("tip")->button("duplicate"));
    QVERIFY(rig.store->findByName(QStringLiteral("tip_copy")));
    // The trial call passes a zero for each parameter, so the two of "tip_copy" give "tip_copy(0,
    // 0)".
    QVERIFY(rig.evaluated.contains(QStringLiteral("tip_copy(0, 0)")));
    // An empty notice means that no error toast at all may appear, not just that this text is
    // missing.
    QCOMPARE(rig.anyErrorToast(), !notice.isEmpty());
    if (!notice.isEmpty()) QVERIFY2(rig.toasts().contains(notice), qPrintable(rig.toasts().join(" | ")));
  }

  void theEditActionOpensTheEditorOnTheCardsFunction() {
    StudioRig rig;
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    clickButton(studio->cardFor("tip")->button("edit"));
    FunctionEditorDialog* editor = openOverlay<FunctionEditorDialog>(rig.window);
    QVERIFY(editor);
    QCOMPARE(editor->nameField()->text(), QStringLiteral("tip"));
    // Selecting everything first makes the typed text replace the old body instead of being added
    // to it. Ctrl+Return then saves and closes the editor.
    editor->bodyField()->selectAll();
    editor->bodyField()->setFocus();
    QTest::keyClicks(editor->bodyField(), "bill * pct / 50");
    QTest::keyClick(editor->bodyField(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!openOverlay<FunctionEditorDialog>(rig.window));
    // The studio follows the store at once.
    QCOMPARE(studio->cardFor("tip")->function().body, QStringLiteral("bill * pct / 50"));
  }

  void theNarrowLayoutHasTabsAndTestLiveStaysOnTheList() {
    StudioRig rig;
    // The window has to be narrow before the studio opens, so that the tabbed layout is there from
    // the start.
    rig.window.resize(600, 700);
    rig.setLibrary(studioLibrary());
    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(studio->isNarrow());
    // The narrow button shows no label, so its tooltip carries the name.
    QCOMPARE(studio->newButton()->options().tooltip, QStringLiteral("New Function"));
    QCOMPARE(studio->newButton()->options().label, QString());
    QCOMPARE(studio->narrowTabs().at(0)->text(), QStringLiteral("Functions (4)"));
    clickButton(studio->cardFor("area")->button("Test Live"));
    // The choice is stored while the list stays in front. No tester exists until its tab is
    // opened, so tester() is null here and code that uses it in the narrow layout has to allow for
    // that.
    QCOMPARE(studio->narrowTab(), 0);
    QCOMPARE(studio->selectedFunction()->name, QStringLiteral("area"));
    QVERIFY(!studio->tester());
    clickButton(studio->narrowTabs().at(1));
    QCOMPARE(studio->narrowTab(), 1);
    QVERIFY(studio->tester());
    // The tester is created after the selection was made and must pick it up, rather than start
    // with the first function.
    QCOMPARE(studio->tester()->target()->name, QStringLiteral("area"));
  }
};

// The class carries Q_OBJECT inside a source file, so the generated moc file has to be included
// after it.
KIV_TEST_MAIN(StudioWindowTest)

#include "studio_window_test.moc"
