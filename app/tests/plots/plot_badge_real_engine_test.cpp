/*
 * Evaluates a four-line sheet in the real engine and follows its plot records from the answer
 * lines to badge and viewer. Before each test, init gives the same sheet text and lines to a new
 * pane, which must be exposed before the mouse tests aim at it. The tests ask the results column
 * for a row's badge layout, send the mouse to its box and compare what appears with the record of
 * the same line index.
 */
#include <QTest>
#include <QTextDocument>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/built_engine.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
namespace calls = kiv::wire::calls;

namespace {

const QString kPlotSheet = QStringLiteral(
    "plot sin(x)\n"
    "plot sin(x), cos(x) from 0 to 2\n"
    "plot 1/x\n"
    "2 + 2");

}  // namespace

// Plot records from the engine built in this tree, shown in the results column as badges whose
// click opens the viewer of the same record.
class PlotBadgeRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    auto evaluated = EngineClient::instance().call<calls::EvaluateDocumentScoped>(
        {wireText(kPlotSheet), "plot_badge_real_engine"});
    QVERIFY(evaluated.hasValue());
    // The fixture keeps the lines too, so tests compare badges with the very records given to the
    // pane.
    m_lines = std::make_shared<AnswerLines>(evaluated.value().lines);
    m_document.setPlainText(kPlotSheet);
    m_pane = std::make_unique<WorkspacePane>(EditorPaneKind::main);
    m_pane->resize(900, 400);
    m_pane->setDocument(&m_document);
    m_pane->setResults(m_lines);
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
  }
  void cleanup() {
    // Reverse order of init: the pane goes while the theme scope it was built under still exists.
    m_pane.reset();
    m_theme.reset();
  }

  void plotLinesShowBadgesAndOtherLinesDoNot() {
    ResultsColumn& column = m_pane->resultsColumn();
    for (int line = 0; line < 3; ++line) {
      QVERIFY2((*m_lines)[static_cast<size_t>(line)].plot(), qPrintable(QString::number(line)));
      const std::optional<PlotBadgeLayout> badge = column.plotBadgeAt(line, *column.rowBox(line));
      QVERIFY(badge);
      QCOMPARE(badge->tooltip,
               "Click to expand plot: " + qtText((*m_lines)[static_cast<size_t>(line)].plot()->label));
      QVERIFY(badge->strokes() && !badge->strokes()->empty());
      QVERIFY((*badge->strokes())[0].pieces >= 1);
    }
    QVERIFY(!column.plotBadgeAt(3, *column.rowBox(3)));
    // 1/x has no value at 0 or breaks there; its sparkline still draws.
    const std::optional<PlotBadgeLayout> reciprocal = column.plotBadgeAt(2, *column.rowBox(2));
    QVERIFY(reciprocal->strokes() && (*reciprocal->strokes())[0].pieces >= 1);
  }

  void hoveringABadgeTintsIt() {
    ResultsColumn& column = m_pane->resultsColumn();
    // Copied before the mouse moves; the hover state is read from a second query of the same row.
    const PlotBadgeLayout resting = *column.plotBadgeAt(0, *column.rowBox(0));
    QTest::mouseMove(&column, resting.box.center().toPoint());
    const PlotBadgeLayout hovered = *column.plotBadgeAt(0, *column.rowBox(0));
    QCOMPARE(hovered.labelColor, AppTokens::current().textPrimary());
    // Without this, the check above would also pass if a resting badge already had the primary
    // text colour.
    QVERIFY(hovered.labelColor != resting.labelColor);
    QCOMPARE(column.cursor().shape(), Qt::PointingHandCursor);
  }

  void aClickOpensTheViewerOfThatRecord() {
    ResultsColumn& column = m_pane->resultsColumn();
    const PlotBadgeLayout badge = *column.plotBadgeAt(1, *column.rowBox(1));
    QTest::mouseClick(&column, Qt::LeftButton, Qt::NoModifier, badge.box.center().toPoint());
    PlotViewer* viewer = m_pane->window()->findChild<PlotViewer*>();
    QVERIFY(viewer);
    const PlotDataDto& plot = *(*m_lines)[1].plot();
    QCOMPARE(viewer->titleText(), "Plot: " + qtText(plot.label));
    QCOMPARE(plot.series.size(), size_t{2});
    // A record with two series opens with the dual scale selected.
    QVERIFY(viewer->findChild<PlotControlButton*>("scale_Dual")->isSelected());
    // The sample count is the number of shared x values, not the sum over both curves.
    QCOMPARE(viewer->samplingText(),
             QString("2/2 curves • %1 sample points").arg(static_cast<qsizetype>(plot.xs.size())));
    QCOMPARE(viewer->state().viewXMin(), plot.x_min);
    QCOMPARE(viewer->state().viewXMax(), plot.x_max);
    QVERIFY(viewer->findChild<PlotControlButton*>("curve_1"));
    m_pane->window()->findChild<ModalBarrier*>()->close();
    // Waits for the viewer to go, as closing may need the event loop. A viewer left over would
    // make the last check below fail.
    QTRY_VERIFY(!m_pane->window()->findChild<PlotViewer*>());

    // A click beside the badge, on the row's empty part, opens nothing.
    QTest::mouseClick(
        &column, Qt::LeftButton, Qt::NoModifier,
        QPoint(static_cast<int>(badge.box.left()) - 5, static_cast<int>(badge.box.center().y())));
    QVERIFY(!m_pane->window()->findChild<PlotViewer*>());
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
  std::shared_ptr<AnswerLines> m_lines;
  QTextDocument m_document;
  // Declared last and so destroyed first, before the document it points to.
  std::unique_ptr<WorkspacePane> m_pane;
};

KIV_TEST_MAIN(PlotBadgeRealEngineTest)
#include "plot_badge_real_engine_test.moc"
