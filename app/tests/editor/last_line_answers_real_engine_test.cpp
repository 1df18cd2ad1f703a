#include <QClipboard>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

struct LastLineWindow : kiv::test::RealEngineWindow {
  LastLineWindow() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

// What the window shows of the results column now (as last flushed to the screen), and what a
// fresh paint of the column draws: the same picture when no row waits for a repaint.
QImage shownColumn(const kiv::ResultsColumn& column) {
  const QPoint origin = column.mapTo(column.window(), QPoint(0, 0));
  const QImage window = column.screen()->grabWindow(column.window()->winId()).toImage();
  const qreal ratio = window.devicePixelRatio();
  return window.copy(QRect((QPointF(origin) * ratio).toPoint(), (QSizeF(column.size()) * ratio).toSize()));
}

QImage freshColumn(kiv::ResultsColumn& column) {
  return column.grab().toImage();
}

}  // namespace

// A line typed or pasted into a sheet, the caret staying on it: its result shows after the usual
// delay without another key or caret move, on the last line of a sheet that ends with a line
// break as on any other.
class LastLineAnswersRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void anEditedLineShowsItsResultWithoutAnotherKey_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed on the last line after a line break")
        << QStringLiteral("7\n8\n") << 2 << QStringLiteral("2 + 5") << false << QStringLiteral("7");
    QTest::newRow("one key on the last line after a line break")
        << QStringLiteral("7\n8\n") << 2 << QStringLiteral("9") << false << QStringLiteral("9");
    QTest::newRow("pasted on the last line after a line break")
        << QStringLiteral("5\nprev * 2\n") << 2 << QStringLiteral("prev * 2") << true << QStringLiteral("20");
    QTest::newRow("typed on two trailing empty lines")
        << QStringLiteral("7\n8\n\n") << 3 << QStringLiteral("2 + 5") << false << QStringLiteral("7");
    QTest::newRow("typed on an empty line in the middle")
        << QStringLiteral("7\n\n8") << 1 << QStringLiteral("2 + 5") << false << QStringLiteral("7");
    QTest::newRow("typed as the only line")
        << QString() << 0 << QStringLiteral("2 + 5") << false << QStringLiteral("7");
  }

  void anEditedLineShowsItsResultWithoutAnotherKey() {
    QFETCH(QString, sheet);
    QFETCH(int, line);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, expected);
    LastLineWindow w;
    w.screen->resize(900, 600);
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    w.screen->controller().newPage(QStringLiteral("Last line"), sheet);
    QTRY_VERIFY_WITH_TIMEOUT(w.session().result() && !w.session().isEvaluating(), kiv::test::patienceMs());
    w.editor().setFocus();
    w.editor().setTextCursor(QTextCursor(w.editor().document()->findBlockByNumber(line)));
    kiv::ResultsColumn& column = w.pane().resultsColumn();
    // The window has shown the sheet and the caret's line before the first key.
    QTRY_VERIFY_WITH_TIMEOUT(shownColumn(column) == freshColumn(column), kiv::test::patienceMs());

    if (pasted) {
      QApplication::clipboard()->setText(typed);
      QTest::keyClick(w.editor().viewport(), Qt::Key_V, Qt::ControlModifier);
    } else {
      // One key at a time, each answered before the next, as a person types.
      for (const QChar key : typed) {
        QTest::sendKeyEvent(QTest::Click, w.editor().viewport(), Qt::Key_unknown, QString(key),
                            Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!w.session().isEvaluating(), kiv::test::patienceMs());
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().isEvaluating(), kiv::test::patienceMs());
    const auto shown = w.session().result();
    QVERIFY(shown && static_cast<int>(shown->lines.size()) > line);
    QCOMPARE(kiv::qtText(shown->lines[static_cast<size_t>(line)].result), expected);
    QCOMPARE(column.activeRow(), line);
    QVERIFY(column.rowLayout(line));
    // The screen shows the row as painted afresh, the result in it.
    QTRY_VERIFY_WITH_TIMEOUT(shownColumn(column) == freshColumn(column), kiv::test::patienceMs());
  }
};

KIV_TEST_MAIN(LastLineAnswersRealEngineTest)
#include "last_line_answers_real_engine_test.moc"
