/*
 * Tests the dialog that exports saved functions as a JSON pack and imports such packs, along with
 * the quick check behind its status line. Most cases fill the rig's store from packLibrary, open
 * the dialog, bring text into the import tab through the clipboard, choose a conflict rule and
 * press import. The outcome is then read from the status line, the toasts and the store. The quick
 * check merely counts entries, and the import judges them one by one, so a pack announced as valid
 * can still end in errors. An import with errors keeps the dialog open to list them.
 */
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/drop_down_box.h"
#include "kiv/app/features/functions/studio/function_pack_dialog.h"
#include "kiv/app/features/functions/studio/pack_check.h"
#include "support/plot_records.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Two entries in two categories, so that filtering by one category visibly shortens the export.
// The umlaut in the description makes the pack's byte count differ from its character count, which
// the size check needs.
QList<SavedFunction> packLibrary() {
  return {studioFunction("tip", {"bill"}, "bill * 0.15", "Finance"),
          studioFunction("area", {"r"}, "pi * r^2", "Geometry", false, "Fläche")};
}

// Takes the user's path: a click on the second tab, then the paste button, which reads the
// clipboard. Whatever the clipboard held before is overwritten.
void typeImport(FunctionPackDialog& dialog, const QString& text) {
  QTest::mouseClick(dialog.tabs(), Qt::LeftButton, Qt::NoModifier, dialog.tabs()->tabRect(1).center());
  QCOMPARE(dialog.tabs()->currentIndex(), 1);
  QGuiApplication::clipboard()->setText(text);
  clickButton(dialog.pasteButton());
}

}  // namespace

class PackDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The check looks at the shape of the JSON alone. An array counts its elements, a single object
  // with a name and a body counts as one, and a pack adds its functions and constants.
  void thePreCheckCountsDefinitionsWithoutLookingInside_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("valid");
    QTest::newRow("blank") << "  \n "
                           << "" << false;
    QTest::newRow("empty array") << "[]"
                                 << "JSON contains 0 functions or constants." << false;
    QTest::newRow("empty object") << "{}"
                                  << "JSON contains 0 functions or constants." << false;
    // A bare number is well-formed JSON, so it is reported as holding 0 definitions and not as
    // malformed.
    QTest::newRow("number") << "42"
                            << "JSON contains 0 functions or constants." << false;
    QTest::newRow("string") << "\"x\""
                            << "JSON contains 0 functions or constants." << false;
    QTest::newRow("single") << R"({"name":"f","body":"1"})"
                            << "Valid pack: 1 definition ready to import." << true;
    // Three functions and two constants make 5, although the functions are plain numbers that an
    // import would reject.
    QTest::newRow("pack") << R"({"functions":[1,2,3],"constants":{"a":1,"b":2}})"
                          << "Valid pack: 5 definitions ready to import." << true;
    QTest::newRow("numbers") << "[1, 2, 3]"
                             << "Valid pack: 3 definitions ready to import." << true;
  }
  void thePreCheckCountsDefinitionsWithoutLookingInside() {
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(bool, valid);
    const PackCheck check = checkPackText(text);
    // A blank text may have no status or an empty one; value_or makes the two compare alike.
    QCOMPARE(check.status.value_or(QString()), status);
    QCOMPARE(check.valid, valid);
  }

  void malformedJsonNamesTheDecodersMessage() {
    const PackCheck check = checkPackText("[1,");
    // Only the start is compared, because the rest of the parser's message carries details such as
    // the position of the error.
    QVERIFY(check.status->startsWith(QLatin1String("Malformed JSON: [json.exception.parse_error")));
    QVERIFY(!check.valid);
  }

  void theExportTabShowsThePackOfTheChosenCategory() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    QCOMPARE(dialog->tabs()->currentIndex(), 0);
    Json all = Json::parse(dialog->exportJson().toStdString());
    QCOMPARE(all["schema"].get<std::string>(), std::string("kiv_function_pack_v1"));
    QCOMPARE(all["count"].get<int>(), 2);
    // UTF-8 bytes, not characters.
    QCOMPARE(dialog->sizeLine()->text(),
             QString::number(dialog->exportJson().toUtf8().size()) + QStringLiteral(" bytes · JSON format"));
    // Makes sure the check above can tell the two counts apart: "ä" is one character but two bytes
    // in UTF-8. It would fail if the export held only ASCII, for instance by escaping the letter.
    QVERIFY(dialog->exportJson().toUtf8().size() > dialog->exportJson().size());
    QComboBox* box = dialog->categoryBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // All → Finance
    QCOMPARE(box->currentText(), QStringLiteral("Finance"));
    Json finance = Json::parse(dialog->exportJson().toStdString());
    QCOMPARE(finance["count"].get<int>(), 1);
    QCOMPARE(finance["functions"][0]["name"].get<std::string>(), std::string("tip"));
    clickButton(dialog->copyButton());
    // The category is still Finance here, so the copied text must be the filtered pack.
    QCOMPARE(QGuiApplication::clipboard()->text(), dialog->exportJson());
    QVERIFY(rig.toasts().contains(QStringLiteral("Copied to clipboard: Exported function pack JSON")));
  }

  void theImportStatusFollowsTheText() {
    StudioRig rig;
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    QCOMPARE(dialog->statusLine()->text(), QStringLiteral("Awaiting JSON input..."));
    // An empty onPressed is how the import button is switched off; the checks read that instead of
    // a disabled flag.
    QVERIFY(!dialog->importButton()->options().onPressed);
    QVERIFY(dialog->clearButton()->isHidden());
    QTest::mouseClick(dialog->tabs(), Qt::LeftButton, Qt::NoModifier, dialog->tabs()->tabRect(1).center());
    dialog->importField()->setFocus();
    // Typed key by key instead of pasted, to show that the status follows each edit. A
    // half-written object counts as malformed until the second part below completes it.
    QTest::keyClicks(dialog->importField(), "{\"name\"");
    QVERIFY(dialog->statusLine()->text().startsWith(QLatin1String("Malformed JSON: ")));
    QVERIFY(!dialog->importValid());
    QTest::keyClicks(dialog->importField(), ":\"f\",\"body\":\"1\"}");
    QCOMPARE(dialog->statusLine()->text(), QStringLiteral("Valid pack: 1 definition ready to import."));
    QVERIFY(dialog->importButton()->options().onPressed);
    QVERIFY(!dialog->clearButton()->isHidden());
    clickButton(dialog->clearButton());
    // After clearing, the status goes back to waiting for input and does not call the empty text
    // malformed.
    QCOMPARE(dialog->statusLine()->text(), QStringLiteral("Awaiting JSON input..."));
    QVERIFY(!dialog->importValid());
  }

  void badItemsAreListedAndTheValidOnesStored() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    // Of the five items only "ok" can be stored. The others are a number, a name starting with a
    // digit, a body of one space, and a parameter list whose "a" and "A" are the same name apart
    // from case.
    typeImport(*dialog, R"([1, {"name":"9x","body":"1"}, {"name":"ok","parameters":["a"],"body":"a*2"},
                          {"name":"nobody","body":" "}, {"name":"dup","parameters":["a","A"],"body":"a"}])");
    QCOMPARE(dialog->statusLine()->text(), QStringLiteral("Valid pack: 5 definitions ready to import."));
    clickButton(dialog->importButton());
    // The heading counts all four errors, but only the first three are listed; the one for "dup"
    // is left out. Item numbers start at 1, so "9x" is #2.
    QCOMPARE(dialog->statusLine()->text(),
             QStringLiteral("Import completed with 4 error(s):\n"
                            "• Item #1 is not a valid JSON object.\n"
                            "• Function #2 has invalid name \"9x\".\n"
                            "• Function \"nobody\" has an empty expression body."));
    // The button is off again after the import, so a second press cannot import the same text once
    // more.
    QVERIFY(!dialog->importButton()->options().onPressed);
    QVERIFY(rig.toasts().contains(QStringLiteral("Import completed with warnings (4 errors)")));
    QVERIFY(!dialog->isClosing());
    // The new entry comes before the older ones, which keep their order.
    QCOMPARE(namesOf(rig.store->allFunctions()), QStringList({"ok", "tip", "area"}));
  }

  // An imported entry the engine keeps but cannot read is named where it is imported, in the
  // engine's words, as the editor names a function it saves; also when other entries are rejected,
  // and when it updates an entry of the library. Entries that read are not named.
  void anImportedEntryTheEngineCannotReadIsNamed_data() {
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("toast");
    QTest::newRow("new entries") << R"([{"name":"ll","parameters":["L"],"body":"l L"},
                                        {"name":"ok","parameters":["a"],"body":"a*2"}])"
                                 << "Imported 2 new, updated 0 functions";
    // The 7 is no JSON object and causes the one error; the entry beside it is still stored and
    // must still be named.
    QTest::newRow("beside a rejected entry") << R"([7, {"name":"ll","parameters":["L"],"body":"l L"}])"
                                             << "Import completed with warnings (1 errors)";
    // packLibrary already holds tip, so this entry counts as updated while ll counts as new. Both
    // bodies are unreadable, so this row expects two notices.
    QTest::newRow("an update") << R"([{"name":"tip","parameters":["L"],"body":"l L"},
                                      {"name":"ll","parameters":["L"],"body":"l L"}])"
                               << "Imported 1 new, updated 1 functions";
  }
  void anImportedEntryTheEngineCannotReadIsNamed() {
    QFETCH(QString, pack);
    QFETCH(QString, toast);
    StudioRig rig;
    rig.setLibrary(packLibrary());
    const QString refusal = QStringLiteral("The body of '%1' does not read here: Undefined variable: 'l'");
    for (const char* name : {"ll", "tip"}) {
      // Keyed by a line of the sheet: this one is the trial call, with 0 for the single parameter.
      // The notice is expected to repeat this error without its "Evaluation error: " prefix.
      rig.lineErrors.insert(QString::fromLatin1(name) + QStringLiteral("(0)"),
                            QStringLiteral("Evaluation error: ") + refusal.arg(QString::fromLatin1(name)));
      // The definition line fails with different words, so a notice that took its text from here
      // instead of from the call would not match.
      rig.lineErrors.insert(QString::fromLatin1(name) + QStringLiteral("(L) = l L"),
                            QStringLiteral("Could not read 'l'"));
    }
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    typeImport(*dialog, pack);
    clickButton(dialog->importButton());
    QVERIFY2(rig.toasts().contains(toast), qPrintable(rig.toasts().join(" | ")));
    QStringList told;
    for (const QString& message : rig.toasts())
      if (message.contains(QLatin1String("cannot be used as it stands"))) told << message;
    // The expected notices are derived from the store after the import, picked by the unreadable
    // body, so the same code serves rows with one or two such entries.
    QStringList want;
    for (const SavedFunction& f : rig.store->allFunctions()) {
      if (f.body != QLatin1String("l L")) continue;
      want << QStringLiteral("Function \"%1\" is saved, but it cannot be used as it stands: ").arg(f.name) +
                  refusal.arg(f.name);
    }
    // Without this, two empty lists would compare equal and the case would pass with nothing
    // imported.
    QVERIFY(!want.isEmpty());
    // Sorted on both sides because the order in which the notices appear is not part of the rule.
    told.sort();
    want.sort();
    QCOMPARE(told, want);
    QVERIFY(!rig.evaluated.contains(QStringLiteral("area(0)")));
  }

  // Replacing everything takes effect only when the pack has at least one valid item; otherwise
  // tip and area would be lost with nothing to take their place.
  void replaceAllWithOnlyBadItemsKeepsTheLibrary() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    typeImport(*dialog, "[1, 2, 3]");
    clickButton(dialog->ruleButton(FunctionImportConflictResolution::overwriteAll));
    QCOMPARE(dialog->rule(), FunctionImportConflictResolution::overwriteAll);
    clickButton(dialog->importButton());
    QVERIFY(dialog->statusLine()->text().startsWith(
        QStringLiteral("Import completed with 3 error(s):\n• Item #1")));
    QCOMPARE(namesOf(rig.store->allFunctions()), QStringList({"tip", "area"}));
  }

  void replaceAllWithAValidItemReplacesTheLibrary() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    typeImport(*dialog,
               R"({"functions":[{"name":"tip","parameters":["b"],"body":"b/5"}],"constants":{"g":9.81}})");
    clickButton(dialog->ruleButton(FunctionImportConflictResolution::overwriteAll));
    clickButton(dialog->importButton());
    // The library had a tip too, but under this rule the old entries are dropped, so the imported
    // tip counts as new and not as updated. The constant g is the second new entry.
    QVERIFY(rig.toasts().contains(QStringLiteral("Imported 2 new, updated 0 functions")));
    // The closed dialog stays a child of the window for a while before it is deleted, hence the
    // waiting check.
    QTRY_VERIFY(rig.window.findChildren<FunctionPackDialog*>().isEmpty());
    QCOMPARE(namesOf(rig.store->allFunctions()), QStringList({"g", "tip"}));
  }

  void skipExistingReportsTheSkippedCount() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    // The dialog's own export serves as the pack, so both of its names already exist in the
    // library.
    const QString pack = dialog->exportJson();
    typeImport(*dialog, pack);
    clickButton(dialog->ruleButton(FunctionImportConflictResolution::skipExisting));
    clickButton(dialog->importButton());
    QVERIFY(rig.toasts().contains(QStringLiteral("No functions imported (skipped 2 existing)")));
    // Skipping is not an error: the dialog closes although nothing was imported.
    QTRY_VERIFY(rig.window.findChildren<FunctionPackDialog*>().isEmpty());
  }

  void mergingTheLibrarysOwnExportUpdatesEveryEntry() {
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    typeImport(*dialog, dialog->exportJson());
    // No rule button was clicked, so this also pins merge as the default.
    QCOMPARE(dialog->rule(), FunctionImportConflictResolution::merge);
    clickButton(dialog->importButton());
    QVERIFY(rig.toasts().contains(QStringLiteral("Imported 0 new, updated 2 functions")));
    // Entries updated in place keep their order, unlike new ones, which go to the front.
    QCOMPARE(namesOf(rig.store->allFunctions()), QStringList({"tip", "area"}));
  }

  void inADarkThemeOnlyTheChosenRuleLooksChosenAndNothingIsLight() {
    // Comes first so that the theme is in force before the dialog is built and outlives everything
    // declared after it.
    test::ThemeScope theme;
    StudioRig rig;
    rig.setLibrary(packLibrary());
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    const AppTokens tokens = AppTokens::current();
    // The brightness limits below make sense only in a dark theme, so a light one must stop the
    // case here.
    QVERIFY(tokens.isDark());
    // The category list opens in the application's popup look.
    QVERIFY(qobject_cast<DropDownBox*>(dialog->categoryBox()));
    // The export text's scroll bar is the thin one of the theme: nothing light in it.
    auto* exportView = dialog->findChild<QPlainTextEdit*>(QStringLiteral("export_json"));
    // A hidden scroll bar would leave the pixel scan below with nothing of the bar to look at.
    QVERIFY(exportView->verticalScrollBar()->isVisible());
    const QImage field = exportView->grab().toImage();
    // The image covers the whole view, so the bar's rectangle is moved into the view's coordinates
    // before its pixels are read.
    const QRect bar(exportView->verticalScrollBar()->mapTo(exportView, QPoint(0, 0)),
                    exportView->verticalScrollBar()->size());
    // bottom() and right() of a QRect are the last row and column inside it, so both loops include
    // them.
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
      for (int x = bar.left(); x <= bar.right(); ++x)
        QVERIFY2(field.pixelColor(x, y).lightness() < 128, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    QTest::mouseClick(dialog->tabs(), Qt::LeftButton, Qt::NoModifier, dialog->tabs()->tabRect(1).center());
    // A rule other than the default is chosen, so a mark that stayed on merge would be noticed.
    clickButton(dialog->ruleButton(FunctionImportConflictResolution::skipExisting));
    // The middle of each mark: the accent for the chosen rule, the dark surface for the others.
    for (FunctionImportConflictResolution rule :
         {FunctionImportConflictResolution::merge, FunctionImportConflictResolution::skipExisting,
          FunctionImportConflictResolution::overwriteAll}) {
      QRadioButton* button = dialog->ruleButton(rule);
      QStyleOptionButton option;
      // Copies the button's size and state into the option, from which the style works out where
      // the round mark lies.
      option.initFrom(button);
      const QRect mark = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
      // The mark's rectangle is relative to the button, while the picture is of the dialog, so its
      // center is mapped before the pixel is read.
      const QColor middle = dialog->grab().toImage().pixelColor(button->mapTo(dialog, mark.center()));
      if (rule == FunctionImportConflictResolution::skipExisting) {
        // The accent is recognized as a bluish color by its channels, not by one exact value.
        QVERIFY2(middle.blue() > 180 && middle.red() < 140, qPrintable(middle.name()));
      } else {
        QVERIFY2(middle.lightness() < 80, qPrintable(middle.name()));
      }
    }
  }
};

KIV_TEST_MAIN(PackDialogTest)

#include "pack_dialog_test.moc"
