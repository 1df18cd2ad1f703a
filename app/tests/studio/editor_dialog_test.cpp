/*
 * Works the function editor dialog through key events and field edits, and checks its messages,
 * its preview, the function that reaches the store and the toasts shown. A test builds a StudioRig
 * for the parent window, the services and the store, then opens the dialog with
 * FunctionEditorDialog::show. shownMessage takes a field number: 0 for the name, 1 for the
 * parameters, 2 for the body. A saved or cancelled dialog leaves the window through the event
 * loop, so tests that need it gone wait for that and do not touch the pointer afterwards.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/features/functions/studio/function_draft.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

class EditorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void parameterListsAreCheckedPieceByPiece_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // An empty message means that the list is accepted. One comma at the end is forgiven, but "a,
    // b,," still has an empty piece once that comma is dropped, and a lone comma has nothing
    // before it.
    QTest::newRow("trailing comma") << "a, b,"
                                    << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("leading comma") << ",a"
                                   << "Empty parameter in list";
    QTest::newRow("double comma") << "a,,b"
                                  << "Empty parameter in list";
    QTest::newRow("two trailing") << "a, b,,"
                                  << "Empty parameter in list";
    QTest::newRow("lone comma") << ","
                                << "Empty parameter in list";
    // Names that differ only in case count as the same, and the message quotes the later spelling.
    QTest::newRow("duplicate") << "x, X"
                               << "Duplicate parameter name \"X\"";
    QTest::newRow("identifier") << "x, 1y"
                                << "Parameter \"1y\" is not a valid identifier";
  }
  void parameterListsAreCheckedPieceByPiece() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    // No message becomes an empty string, which is how the rows write an accepted list.
    QCOMPARE(parameterListMessage(text).value_or(QString()), message);
  }

  void aNewDialogShowsNoMessageAndCannotSaveUntilNameAndBodyAreGiven() {
    StudioRig rig;
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    QVERIFY(dialog);
    QCOMPARE(dialog->shownMessage(0), QString());
    // Either sign of a blocked save will do at the start: a disabled button or one with no press
    // handler. The checks that follow look at the handler alone.
    QVERIFY(!dialog->saveButton()->isEnabled() || !dialog->saveButton()->options().onPressed);
    typeInto(dialog->nameField(), "roi2");
    QVERIFY(!dialog->saveButton()->options().onPressed);
    QCOMPARE(dialog->shownMessage(0), QString());
    // Every edit checks all three fields.
    QCOMPARE(dialog->shownMessage(2), QStringLiteral("Expression body is required"));
    // Parameters are not required for saving. The body uses gain and cost before they are
    // declared, and the dialog still allows the save and previews an empty list.
    typeInto(dialog->bodyField(), "(gain - cost) / cost * 100");
    QVERIFY(dialog->saveButton()->options().onPressed);
    QCOMPARE(dialog->preview()->text(), QStringLiteral("roi2() = (gain - cost) / cost * 100"));
    typeInto(dialog->parametersField(), "gain, cost");
    QCOMPARE(dialog->preview()->text(), QStringLiteral("roi2(gain, cost) = (gain - cost) / cost * 100"));
    // The trial call is filled in from the name and the parameter list, with one argument for each
    // parameter.
    QCOMPARE(dialog->tester()->callField()->text(), QStringLiteral("roi2(150, 100)"));
  }

  void theNameMessagesFollowTheTyping() {
    StudioRig rig;
    rig.setLibrary({studioFunction("tip", {"bill"}, "bill * 0.15")});
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    typeInto(dialog->nameField(), "1x");
    QCOMPARE(dialog->shownMessage(0),
             QStringLiteral(
                 "Must start with a letter/underscore and contain only letters, numbers, or underscores"));
    // An emptied field is reported as missing, while the untouched name of a new dialog shows
    // nothing.
    dialog->nameField()->clear();
    QCOMPARE(dialog->shownMessage(0), QStringLiteral("Function name is required"));
    // The name is trimmed and compared without regard to case, so it collides with the stored
    // "tip". The message quotes the trimmed text in the user's own spelling.
    typeInto(dialog->nameField(), "  TIP ");
    QCOMPARE(dialog->shownMessage(0), QStringLiteral("A function named \"TIP\" already exists"));
    typeInto(dialog->parametersField(), "x, X");
    QCOMPARE(dialog->shownMessage(1), QStringLiteral("Duplicate parameter name \"X\""));
    // A body of blanks counts as missing.
    typeInto(dialog->bodyField(), " ");
    QCOMPARE(dialog->shownMessage(2), QStringLiteral("Expression body is required"));
    // With invalid fields there is no draft, so nothing can be saved from this state.
    QVERIFY(!dialog->draft());
  }

  void ctrlEnterWithAnInvalidFieldShowsTheMessagesAndStaysOpen() {
    StudioRig rig;
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    // A QPointer becomes null when the dialog is deleted, so the last check can tell a closed
    // dialog from an open one without touching a dead object.
    QPointer<FunctionEditorDialog> guard(dialog);
    dialog->nameField()->setFocus();
    // The shortcut brings up messages for fields that were never edited. The parameters are not
    // checked here, since an empty list is valid.
    QTest::keyClick(dialog->nameField(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(dialog->shownMessage(0), QStringLiteral("Function name is required"));
    QCOMPARE(dialog->shownMessage(2), QStringLiteral("Expression body is required"));
    QVERIFY(guard && !dialog->isClosing());
  }

  void ctrlEnterSavesOnceTrimmedAndCloses() {
    StudioRig rig;
    // The store may already hold functions, so the test compares the count with this one and not
    // with zero.
    const int before = int(rig.store->allFunctions().size());
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    QSignalSpy saved(dialog, &FunctionEditorDialog::saved);
    typeInto(dialog->nameField(), "  myroi ");
    // A category of blanks falls back to "Custom" in the stored function.
    dialog->categoryField()->setText(QStringLiteral("  "));
    typeInto(dialog->parametersField(), "a, b,");
    typeInto(dialog->bodyField(), "a - b");
    typeInto(dialog->descriptionField(), "  difference  ");
    // This is the keypad's Enter pressed in the body, while the test above presses Return in the
    // name field, so both keys and two different fields are covered.
    QTest::keyClick(dialog->bodyField(), Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(saved.count(), 1);
    QTRY_VERIFY(rig.window.findChildren<FunctionEditorDialog*>().isEmpty());
    QCOMPARE(rig.store->allFunctions().size(), before + 1);
    // A newly saved function comes first in the store's list.
    const SavedFunction f = rig.store->allFunctions().first();
    QCOMPARE(f.name, QStringLiteral("myroi"));
    QCOMPARE(f.parameters, QStringList({"a", "b"}));
    QCOMPARE(f.category, QStringLiteral("Custom"));
    QCOMPARE(f.description, QStringLiteral("difference"));
    // The id ends in the trimmed name. The part between the prefix and the name is left unchecked.
    QVERIFY(f.id.startsWith(QLatin1String("fn_")) && f.id.endsWith(QLatin1String("_myroi")));
    QVERIFY(rig.toasts().contains(QStringLiteral("Function \"myroi\" saved to library")));
  }

  // A function the engine keeps but cannot read is saved, and the user is told so at once with
  // the engine's words; an error of the trial call itself is no refusal.
  void aSavedFunctionTheEngineCannotReadIsNamedWhereItIsSaved_data() {
    QTest::addColumn<QString>("callError");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("definitionReads");  // the body reads once the names it meets are bound
    // The notice repeats the engine's words without the leading "Evaluation error: ".
    QTest::newRow("body does not read")
        << "Evaluation error: The body of 'll' does not read here: Undefined variable: 'l'"
        << "Function \"ll\" is saved, but it cannot be used as it stands: The body of 'll' does not "
           "read here: Undefined variable: 'l'"
        << false;
    // Read where it is called, on a sheet that binds its names, the body reads: no refusal.
    QTest::newRow("body reads once its names are bound")
        << "Evaluation error: The body of 'll' does not read here: Unknown unit: 'N'" << QString() << true;
    QTest::newRow("no definition")
        << "The saved function 'll' cannot be read: its name or parameters make no definition"
        << "Function \"ll\" is saved, but it cannot be used as it stands: The saved function 'll' "
           "cannot be read: its name or parameters make no definition"
        << false;
    // The body was read and ran, and only the trial value was unsuitable, so the function is
    // usable and no notice is due.
    QTest::newRow("reads, the trial arguments fail") << "Cannot divide by zero" << QString() << false;
    // The error names a different function, so it says nothing against the one being saved.
    QTest::newRow("another function's body")
        << "The body of 'other' does not read here: Unknown unit 'N'" << QString() << false;
  }
  void aSavedFunctionTheEngineCannotReadIsNamedWhereItIsSaved() {
    QFETCH(QString, callError);
    QFETCH(QString, notice);
    QFETCH(bool, definitionReads);
    StudioRig rig;
    // The rig returns this error for the line "ll(0)", the trial call with a zero for the single
    // parameter.
    rig.lineErrors.insert(QStringLiteral("ll(0)"), callError);
    // The definition line is what separates a refusal from a passing error. The first two rows
    // have the same kind of call error, but a notice is expected only where the definition fails
    // as well.
    if (!definitionReads)
      rig.lineErrors.insert(QStringLiteral("ll(L) = l L"), QStringLiteral("Could not read 'l'"));
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    typeInto(dialog->nameField(), "ll");
    typeInto(dialog->parametersField(), "L");
    typeInto(dialog->bodyField(), "l L");
    clickButton(dialog->saveButton());
    QTRY_VERIFY(rig.window.findChildren<FunctionEditorDialog*>().isEmpty());
    QVERIFY(rig.store->findByName(QStringLiteral("ll")));
    QVERIFY(rig.toasts().contains(QStringLiteral("Function \"ll\" saved to library")));
    // The function is stored and its success toast shown in all rows; the error toast comes on top
    // of that only where a notice is expected.
    QCOMPARE(rig.anyErrorToast(), !notice.isEmpty());
    if (!notice.isEmpty()) QVERIFY2(rig.toasts().contains(notice), qPrintable(rig.toasts().join(" | ")));
  }

  void editingKeepsIdAndCreationAndClearsTheBuiltInFlag() {
    StudioRig rig;
    SavedFunction builtIn = studioFunction("tip", {"bill"}, "bill * 0.15", "Finance", true);
    // A fixed date in the past, so that a creation time renewed by the save would be noticed.
    builtIn.createdAt = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    rig.setLibrary({builtIn});
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services(), builtIn);
    QCOMPARE(dialog->shownMessage(0), QString());
    QCOMPARE(dialog->parametersField()->text(), QStringLiteral("bill"));
    dialog->bodyField()->setFocus();
    // Selecting everything first makes the typed text replace the old body instead of adding to
    // it.
    dialog->bodyField()->selectAll();
    QTest::keyClicks(dialog->bodyField(), "bill * 0.2");
    QCOMPARE(dialog->shownMessage(0), QString());  // its own name is not taken
    clickButton(dialog->saveButton());
    // The library holds this one function, so the first entry is the edited one. The click itself
    // updates the store, so there is no need to wait for the dialog to close.
    const SavedFunction f = rig.store->allFunctions().first();
    QCOMPARE(f.id, builtIn.id);
    QCOMPARE(f.createdAt, builtIn.createdAt);
    QVERIFY(!f.isBuiltIn);
    QCOMPARE(f.body, QStringLiteral("bill * 0.2"));
    QVERIFY(rig.toasts().contains(QStringLiteral("Function \"tip\" updated")));
  }

  // The name, parameter and body fields pair brackets and quotes as the sheet editors do; the
  // category and description fields type plainly.
  void theCodeFieldsTakeTheSmartKeys() {
    StudioRig rig;
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    // Typing the opening bracket adds the closing one, and x lands between them. The closing
    // bracket typed next steps over the one already there: the text stays "sqrt(x)" and the cursor
    // moves to 7, the end of its seven characters.
    typeInto(dialog->bodyField(), "sqrt(x");
    QCOMPARE(dialog->bodyField()->toPlainText(), QStringLiteral("sqrt(x)"));
    QTest::keyClick(dialog->bodyField(), Qt::Key_ParenRight, Qt::NoModifier);
    QCOMPARE(dialog->bodyField()->toPlainText(), QStringLiteral("sqrt(x)"));
    QCOMPARE(dialog->bodyField()->textCursor().position(), 7);

    typeInto(dialog->parametersField(), "(");
    QCOMPARE(dialog->parametersField()->text(), QStringLiteral("()"));
    QCOMPARE(dialog->parametersField()->cursorPosition(), 1);
    // Backspace between the two brackets of an empty pair removes both.
    QTest::keyClick(dialog->parametersField(), Qt::Key_Backspace);
    QCOMPARE(dialog->parametersField()->text(), QString());

    // The field starts with "Custom" and typing adds to it, so a single bracket at the end shows
    // that no partner was inserted.
    typeInto(dialog->categoryField(), "(");
    QCOMPARE(dialog->categoryField()->text(), QStringLiteral("Custom("));
  }

  void escapeClosesWithoutSaving() {
    StudioRig rig;
    const int before = int(rig.store->allFunctions().size());
    FunctionEditorDialog* dialog = FunctionEditorDialog::show(&rig.window, rig.services());
    typeInto(dialog->nameField(), "zz");
    // With a valid name and body the dialog could be saved, so the unchanged count shows that
    // Escape discards the work and not that a save was refused.
    typeInto(dialog->bodyField(), "1");
    QTest::keyClick(dialog->bodyField(), Qt::Key_Escape);
    QTRY_VERIFY(rig.window.findChildren<FunctionEditorDialog*>().isEmpty());
    QCOMPARE(rig.store->allFunctions().size(), before);
  }
};

// The dialog is made of widgets, so this test does not use the guiless main of the storage tests.
KIV_TEST_MAIN(EditorDialogTest)

#include "editor_dialog_test.moc"
