/*
 * Opens small sheets in a window backed by the built engine and checks the tooltip that each row
 * of a piecewise definition carries in its layout. The engine is started once, before any window
 * exists; each data row then gets its own window and page. Tooltips are compared after the
 * evaluation has ended.
 */
#include <QTest>

#include "kiv/app/features/editor/results/results_column.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

struct PiecewiseWindow : kiv::test::RealEngineWindow {
  PiecewiseWindow() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

}  // namespace

// The arms of a piecewise definition in the results column: only the arm that gives the name its
// value is drawn active; an arm below it that holds too, and the otherwise arm, are drawn inactive.
class PiecewiseArmsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void onlyTheArmThatYieldsTheValueIsActive_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("tooltips");  // of the rows from the header on
    const QString inactive =
        QStringLiteral("Inactive piecewise branch (guard was false or previous branch matched)");
    // With x = 5 the first arm holds and yields 5 * 2 = 10, so the otherwise arm below it is
    // inactive. The empty strings stand for the header and the closing "y".
    QTest::newRow("the otherwise arm after a match")
        << QStringLiteral("x = 5\ny =\n| x * 2 when x > 3\n| 0 otherwise\ny")
        << QStringList{QString(), QStringLiteral("Active piecewise branch: 10"), inactive, QString()};
    QTest::newRow("the otherwise arm when no arm held")
        << QStringLiteral("x = 1\ny =\n| x * 2 when x > 3\n| 0 otherwise\ny")
        << QStringList{QString(), inactive, QStringLiteral("Active piecewise branch: 0"), QString()};
    QTest::newRow("a second arm that holds too")
        << QStringLiteral("x = 9\ny =\n| 1 when x > 5\n| 2 when x > 0\ny")
        << QStringList{QString(), QStringLiteral("Active piecewise branch: 1"), inactive, QString()};
  }

  void onlyTheArmThatYieldsTheValueIsActive() {
    QFETCH(QString, sheet);
    QFETCH(QStringList, tooltips);
    PiecewiseWindow w;
    w.screen->resize(1000, 500);
    w.screen->show();
    w.screen->controller().newPage(QStringLiteral("Arms"), sheet);
    // Both conditions are needed: a result may already be there while another evaluation is still
    // running.
    QTRY_VERIFY_WITH_TIMEOUT(w.session().result() && !w.session().isEvaluating(), kiv::test::patienceMs());
    const kiv::ResultsColumn& column = w.pane().resultsColumn();
    for (int i = 0; i < tooltips.size(); ++i) {
      const int line = i + 1;
      const std::optional<kiv::ResultPillLayout> layout = column.rowLayout(line);
      QVERIFY2(layout, qPrintable(QStringLiteral("row %1").arg(line)));
      // An empty entry asks just that the row has a layout; its tooltip is left unchecked.
      if (tooltips.at(i).isEmpty()) continue;
      QCOMPARE(layout->tooltip, tooltips.at(i));
    }
  }
};

KIV_TEST_MAIN(PiecewiseArmsRealEngineTest)
#include "piecewise_arms_real_engine_test.moc"
