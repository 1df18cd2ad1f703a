#include <QLabel>
#include <QTest>

#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/features/help/live_example_card.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// An evaluation that answers each line with a result of the line's own length in digits.
ScopedEvaluation digitsEvaluation() {
  return [](const QString& text, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
    DocumentEvaluationResultDto answer;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      LineResultDto result;
      result.result = QString(line.size(), QLatin1Char('7')).toStdString();
      answer.lines.push_back(result);
    }
    return answer;
  };
}

}  // namespace

// A live example's result is cut with an ellipsis at its end to the column it gets, and its tooltip
// always shows the whole result, in either reading direction.
class LiveExampleResultCutTest : public QObject {
  Q_OBJECT

 private slots:
  void theResultIsCutToItsColumn_data() {
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("longCut");
    QTest::newRow("wide") << 2000 << Qt::LeftToRight << false;
    QTest::newRow("narrow") << 300 << Qt::LeftToRight << true;
    QTest::newRow("narrow, right to left") << 300 << Qt::RightToLeft << true;
  }

  void theResultIsCutToItsColumn() {
    QFETCH(int, cardWidth);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, longCut);
    // A line that wraps in its column: the result's column gets half the card.
    const QString longLine =
        QStringLiteral("1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15");
    LiveExampleCard card(QStringLiteral("a\n") + longLine, {}, digitsEvaluation());
    card.setLayoutDirection(direction);
    card.resize(cardWidth, 200);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QList<EllipsisLabel*> results =
        card.findChildren<EllipsisLabel*>(QStringLiteral("live_example_result"));
    QCOMPARE(results.size(), 2);
    const QStringList whole = {QStringLiteral("7"), QString(longLine.size(), QLatin1Char('7'))};
    for (int i = 0; i < 2; ++i) {
      EllipsisLabel* result = results.at(i);
      const bool cut = i == 1 && longCut;
      QCOMPARE(result->fullText(), whole.at(i));
      QCOMPARE(result->toolTip(), whole.at(i));
      QCOMPARE(result->isElided(), cut);
      if (cut) {
        QVERIFY(result->text().endsWith(QChar(0x2026)));
        QVERIFY(whole.at(i).startsWith(result->text().chopped(1)));
        QVERIFY(result->fontMetrics().horizontalAdvance(result->text()) <= result->width());
      } else {
        QCOMPARE(result->text(), whole.at(i));
      }
    }
    QVERIFY(card.width() <= cardWidth);
  }

  // The example is a piece of a sheet: in a window that reads right to left its lines still start at
  // the left edge and its results still stand at the right, as in the editor.
  void theExampleReadsLeftToRightInEveryWindow() {
    LiveExampleCard card(QStringLiteral("a = 12\nb = a * 2"), {}, digitsEvaluation());
    card.setLayoutDirection(Qt::RightToLeft);
    card.resize(500, 200);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QList<QLabel*> lines = card.findChildren<QLabel*>(QStringLiteral("live_example_line"));
    const QList<EllipsisLabel*> results =
        card.findChildren<EllipsisLabel*>(QStringLiteral("live_example_result"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(results.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const QRect line(lines.at(i)->mapTo(&card, QPoint(0, 0)), lines.at(i)->size());
      const QRect result(results.at(i)->mapTo(&card, QPoint(0, 0)), results.at(i)->size());
      QVERIFY(line.right() < result.left());
      QCOMPARE(lines.at(i)->layoutDirection(), Qt::LeftToRight);
      // The result's text at the right end of its column.
      QVERIFY(results.at(i)->alignment() & Qt::AlignRight);
      QCOMPARE(results.at(i)->layoutDirection(), Qt::LeftToRight);
    }
  }
};

KIV_TEST_MAIN(LiveExampleResultCutTest)
#include "live_example_result_cut_test.moc"
