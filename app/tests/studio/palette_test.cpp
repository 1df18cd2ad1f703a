/*
 * Tests the palette that searches saved functions and inserts the chosen one. Matching is checked
 * on its own through paletteMatches; the other cases open the palette over a StudioRig, send key
 * or mouse events and read the highlighted index, the results and what the recorder received.
 * Inserting closes the palette, and typing rebuilds the list and puts the highlight back on the
 * first row.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/features/functions/studio/function_palette.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The order matters: with a blank query the rows follow it, and the cases below address area as
// index 2 and golden as index 3.
QList<SavedFunction> paletteLibrary() {
  return {studioFunction("roi", {"gain", "cost"}, "(gain - cost) / cost * 100", "Finance", true,
                         "Return on investment"),
          studioFunction("tip", {"bill", "pct"}, "bill * pct / 100", "Finance"),
          studioFunction("area", {"r"}, "pi * r^2", "Geometry"),
          studioFunction("golden", {}, "1.618", "Constants")};
}

// A closed palette can remain a child of the window until it is deleted, so finding one is not
// enough; those already closing are passed over.
bool paletteOpen(QWidget& window) {
  for (FunctionPalette* palette : window.findChildren<FunctionPalette*>())
    if (!palette->isClosing()) return true;
  return false;
}

}  // namespace

class PaletteTest : public QObject {
  Q_OBJECT

 private slots:
  void matchingLooksAtEveryTextOfAFunction_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    // A query of spaces filters nothing and keeps the library's order.
    QTest::newRow("blank") << "   " << QStringList({"roi", "tip", "area", "golden"});
    // Only tip has a parameter pct, and the capitals show that case is ignored.
    QTest::newRow("parameter") << "PCT" << QStringList({"tip"});
    QTest::newRow("description") << "investment" << QStringList({"roi"});
    QTest::newRow("category") << "finance" << QStringList({"roi", "tip"});
    QTest::newRow("body") << "1.618" << QStringList({"golden"});
    // A constant is found by its call form too, although neither its name nor its body contains
    // parentheses.
    QTest::newRow("empty call") << "golden()" << QStringList({"golden"});
    QTest::newRow("signature") << "area(r)" << QStringList({"area"});
    QTest::newRow("none") << "zzz" << QStringList();
  }
  void matchingLooksAtEveryTextOfAFunction() {
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    QCOMPARE(namesOf(paletteMatches(paletteLibrary(), query)), names);
  }

  void theArrowsMoveTheHighlightAndEnterInsertsTheSignature() {
    StudioRig rig;
    rig.setLibrary(paletteLibrary());
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(palette);
    QLineEdit* query = palette->queryField();
    QTRY_VERIFY(query->hasFocus());
    QCOMPARE(palette->footerCount()->text(), QStringLiteral("4 functions available"));
    // At the first row Up does nothing; the highlight does not wrap around to the last.
    QTest::keyClick(query, Qt::Key_Up);
    QCOMPARE(palette->selectedIndex(), 0);
    QTest::keyClick(query, Qt::Key_Down);
    QTest::keyClick(query, Qt::Key_Down);
    QTest::keyClick(query, Qt::Key_Down);
    QTest::keyClick(query, Qt::Key_Down);  // stays on the last row
    QCOMPARE(palette->selectedIndex(), 3);
    QVERIFY(palette->rows().at(3)->isHighlighted());
    QTest::keyClick(query, Qt::Key_Up);
    QCOMPARE(palette->selectedIndex(), 2);
    // From row 3 one step up leads to area, which goes in with its parameter names as "area(r)".
    QTest::keyClick(query, Qt::Key_Return);
    QCOMPARE(rig.inserted, QStringList({"area(r)"}));
    QVERIFY(!paletteOpen(rig.window));
  }

  void typingFiltersAndMovesTheHighlightBackToTheFirstRow() {
    StudioRig rig;
    rig.setLibrary(paletteLibrary());
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    QLineEdit* query = palette->queryField();
    QTest::keyClick(query, Qt::Key_Down);
    QCOMPARE(palette->selectedIndex(), 1);
    // "fin" is found in the category Finance, which leaves roi and tip and drops the other two.
    QTest::keyClicks(query, "fin");
    QCOMPARE(namesOf(palette->results()), QStringList({"roi", "tip"}));
    QCOMPARE(palette->footerCount()->text(), QStringLiteral("2 functions available"));
    QCOMPARE(palette->selectedIndex(), 0);
    QTest::keyClick(query, Qt::Key_Down);
    QTest::keyClick(query, Qt::Key_Left);  // a caret move recomputes the list
    QCOMPARE(palette->selectedIndex(), 0);
  }

  void enterWithoutMatchesKeepsThePaletteOpen() {
    StudioRig rig;
    rig.setLibrary(paletteLibrary());
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    QTest::keyClicks(palette->queryField(), "zzz");
    QVERIFY(palette->results().isEmpty());
    QCOMPARE(palette->footerCount()->text(), QStringLiteral("0 functions available"));
    // With no row to insert, Return neither calls the recorder nor closes the palette; Escape is
    // still the way out.
    QTest::keyClick(palette->queryField(), Qt::Key_Return);
    QVERIFY(rig.inserted.isEmpty());
    QVERIFY(paletteOpen(rig.window));
    QTest::keyClick(palette->queryField(), Qt::Key_Escape);
    QVERIFY(!paletteOpen(rig.window));
    QVERIFY(rig.inserted.isEmpty());
  }

  void heldDownArrowsDoNotMoveTheHighlight() {
    StudioRig rig;
    rig.setLibrary(paletteLibrary());
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    // The last argument marks the event as an auto-repeat. It is built by hand because keyClick
    // sends a fresh press, which would move the highlight to row 1.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(palette->queryField(), &repeat);
    QCOMPARE(palette->selectedIndex(), 0);
  }

  void hoverHighlightsAndAClickInsertsAConstantByItsName() {
    StudioRig rig;
    rig.setLibrary(paletteLibrary());
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    PaletteRow* golden = palette->rows().at(3);
    QTRY_VERIFY(golden->isVisible());
    // No real pointer moves in the test, so the enter event is sent directly; it alone must move
    // the highlight, before any click.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(golden, &enter);
    QCOMPARE(palette->selectedIndex(), 3);
    QTest::mouseClick(golden, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A constant has no parameters to show, so its bare name is inserted, without the parentheses
    // a search accepts.
    QCOMPARE(rig.inserted, QStringList({"golden"}));
    QVERIFY(!paletteOpen(rig.window));
  }
};

KIV_TEST_MAIN(PaletteTest)

#include "palette_test.moc"
