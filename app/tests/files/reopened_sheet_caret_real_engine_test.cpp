/*
 * Runs the whole editor window against the built engine to see that closing and reopening a sheet
 * keeps the caret. The test types on the last line, moves the caret, notes its offset, closes the
 * sheet with the keyboard and brings it back the same way. It then compares the editor's caret,
 * the session's active line and the footer text with what was noted. Each step waits for the one
 * before it, since evaluation and footer updates arrive later.
 */
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/features/status/editor_status_bar.h"
#include "support/built_engine.h"
#include "support/footer_chips.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

struct ReopenWindow : kiv::test::RealEngineWindow {
  ReopenWindow() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

// A missing chip yields a readable text, so a waiting comparison keeps polling and a failure says
// what was wrong.
QString footerLines(QWidget* screen) {
  kiv::TelemetryChip* chip = footerElement(screen, QStringLiteral("footer_lines"));
  return chip ? chip->value() : QStringLiteral("(no lines chip)");
}

}  // namespace

// A sheet closed with Ctrl+W and reopened with Ctrl+Shift+T comes back with the caret where it was
// left, and the status bar names the caret's line.
class ReopenedSheetCaretRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void theStatusBarFollowsTheCaretOfTheReopenedSheet_data() {
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("caretLine");  // 1-based
    QTest::newRow("typed on the last line, then to the top") << QList<int>{Qt::Key_Home} << 1;
    QTest::newRow("typed on the last line, then up two lines") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 7;
    QTest::newRow("left on the last line typed") << QList<int>{} << 9;
  }

  void theStatusBarFollowsTheCaretOfTheReopenedSheet() {
    QFETCH(QList<int>, moves);
    QFETCH(int, caretLine);
    ReopenWindow w;
    w.screen->resize(1100, 600);
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    // This sheet stays open, so closing the other one has a known sheet to fall back to.
    w.screen->controller().newPage(QStringLiteral("Kept"), QStringLiteral("1"));
    // The text ends with a line break, so the sheet opens with eight numbers and a blank ninth
    // line, where the 9 is typed.
    w.screen->controller().newPage(QStringLiteral("Nine"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n"));
    QTRY_VERIFY_WITH_TIMEOUT(w.session().result() && !w.session().isEvaluating(), kiv::test::patienceMs());
    w.editor().setFocus();
    QTextCursor end(w.editor().document());
    end.movePosition(QTextCursor::End);
    w.editor().setTextCursor(end);
    QTest::keyClicks(w.editor().viewport(), QStringLiteral("9"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().isEvaluating(), kiv::test::patienceMs());
    for (const int key : moves) {
      // Home needs Ctrl to reach the top of the sheet; alone it stops at the start of the line.
      const Qt::KeyboardModifiers modifiers = key == Qt::Key_Home ? Qt::ControlModifier : Qt::NoModifier;
      QTest::keyClick(w.editor().viewport(), static_cast<Qt::Key>(key), modifiers);
    }
    // The offset also catches a wrong column, which the line number would miss. Left at the end it
    // is 17: eight lines of two characters each and the typed digit.
    const int offset = w.editor().textCursor().position();
    QTRY_COMPARE_WITH_TIMEOUT(footerLines(w.screen.get()), QStringLiteral("Ln %1 of 9").arg(caretLine),
                              kiv::test::patienceMs());

    QTest::keyClick(w.editor().viewport(), Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(w.screen->controller().activePage().title, QStringLiteral("Kept"),
                              kiv::test::patienceMs());
    QTest::keyClick(w.editor().viewport(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(w.screen->controller().activePage().title, QStringLiteral("Nine"),
                              kiv::test::patienceMs());
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().isEvaluating(), kiv::test::patienceMs());

    QCOMPARE(w.editor().textCursor().position(), offset);
    // Block numbers and the active line count from 0, while the footer counts from 1.
    QCOMPARE(w.editor().textCursor().blockNumber(), caretLine - 1);
    QCOMPARE(w.session().activeLine(), caretLine - 1);
    QTRY_COMPARE_WITH_TIMEOUT(footerLines(w.screen.get()), QStringLiteral("Ln %1 of 9").arg(caretLine),
                              kiv::test::patienceMs());
  }
};

KIV_TEST_MAIN(ReopenedSheetCaretRealEngineTest)
#include "reopened_sheet_caret_real_engine_test.moc"
