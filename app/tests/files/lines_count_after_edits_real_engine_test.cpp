#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/features/status/editor_status_bar.h"
#include "support/built_engine.h"
#include "support/footer_chips.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"

namespace {

struct LinesCountWindow : kiv::test::RealEngineWindow {
  LinesCountWindow() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

}  // namespace

// The status bar counts the lines the sheet shows, its blank last line included, after every
// keystroke: Return and Backspace at the end of the sheet add and take away that line.
class LinesCountAfterEditsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void theCountFollowsTheLinesAtTheEndOfTheSheet() {
    LinesCountWindow w;
    w.screen->resize(1100, 600);
    w.screen->show();
    w.screen->controller().newPage(QStringLiteral("Lines"),
                                   QStringLiteral("a = 1\nb = 2\nc = 3\nd = 4\ne = 5\n"));
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    w.editor().setFocus();
    QTextCursor caret(w.editor().document());
    caret.movePosition(QTextCursor::End);
    w.editor().setTextCursor(caret);
    const QList<Qt::Key> keys = {Qt::Key_Backspace, Qt::Key_Return,    Qt::Key_Return,
                                 Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Return};
    for (const Qt::Key key : keys) {
      QTest::keyClick(w.editor().viewport(), key);
      QTRY_VERIFY(!w.session().isEvaluating());
      const int lines = w.editor().document()->blockCount();
      kiv::TelemetryChip* chip = footerElement(w.screen.get(), QStringLiteral("footer_lines"));
      QVERIFY(chip);
      QCOMPARE(chip->value(), QStringLiteral("Ln %1 of %1").arg(lines));
      QCOMPARE(w.session().result()->lines.size(), static_cast<size_t>(lines));
    }
    // A line typed at the end shows its own result.
    QTest::keyClicks(w.editor().viewport(), QStringLiteral("a + e"));
    QTRY_VERIFY(!w.session().isEvaluating());
    QCOMPARE(kiv::qtText(w.session().result()->lines.back().result), QStringLiteral("6"));
  }
};

KIV_TEST_MAIN(LinesCountAfterEditsRealEngineTest)
#include "lines_count_after_edits_real_engine_test.moc"
