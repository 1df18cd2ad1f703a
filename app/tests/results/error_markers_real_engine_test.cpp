#include <QTest>

#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/status/telemetry_footer.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"

using namespace kiv;

// Lines over the engine library whose text ends the way a line still being typed does (an
// operator, a percent sign, a unit word ending in "in"): once the caret has left them, each shows
// its error, and the status bar counts exactly the markers shown.
class ErrorMarkersRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void everyErrorShowsOnceTheCaretHasLeftItsLine() {
    test::RealEngineWindow w(EngineClient::instance());
    w.screen->resize(900, 600);
    w.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.screen.get()));
    const QStringList lines = {QStringLiteral("flight = 11h 45min"),
                               QStringLiteral("flight"),
                               QStringLiteral("2 GiB / (50 MB/s) in min"),
                               QStringLiteral("350 000$ * 20%"),
                               QStringLiteral("x = 2 +"),
                               QString()};
    const QString text = lines.join(QLatin1Char('\n'));
    w.screen->controller().newPage(QStringLiteral("Errors"), text);
    QTRY_VERIFY(w.session().result() && !w.session().isEvaluating());
    w.session().editor().setValue(text, TextSelection::collapsed(static_cast<int>(text.size())));
    QTRY_VERIFY(!w.session().isEvaluating());
    const std::shared_ptr<const DocumentEvaluationResultDto> result = w.session().result();
    QVERIFY(result);
    ResultsColumn& column = w.pane().resultsColumn();
    int errors = 0;
    int markers = 0;
    for (int i = 0; i < static_cast<int>(result->lines.size()); ++i) {
      std::optional<ResultPillLayout> row;
      QTRY_VERIFY((row = column.rowLayout(i)));
      errors += result->lines[static_cast<size_t>(i)].is_error;
      markers += row->view == ResultView::errorMarker;
      QCOMPARE(row->view == ResultView::errorMarker, result->lines[static_cast<size_t>(i)].is_error);
    }
    // "x = 2 +" is unfinished whatever the engine makes of the others.
    QVERIFY(result->lines[4].is_error);
    QCOMPARE(markers, errors);
    // The status bar shows its count once the engine's figures for the sheet have come.
    const QString counted = QStringLiteral("%1 error%2").arg(errors).arg(errors == 1 ? "" : "s");
    QTRY_VERIFY([&] {
      auto* count = w.screen->findChild<TelemetryChip*>(QStringLiteral("footer_errors"));
      return count && count->value() == counted;
    }());

    // Back on the unfinished line, its error waits while it is typed.
    w.session().editor().setValue(text, TextSelection::collapsed(static_cast<int>(text.indexOf(u'+') + 1)));
    QTRY_COMPARE(column.rowLayout(4)->view, ResultView::nothing);
  }
};

KIV_TEST_MAIN(ErrorMarkersRealEngineTest)
#include "error_markers_real_engine_test.moc"
