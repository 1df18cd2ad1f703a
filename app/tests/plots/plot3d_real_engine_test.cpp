/*
 * Sends a short sheet to a running engine and follows the answer into the interface. Before each
 * test the returned lines and the same text are given to a workspace pane, so a document line and
 * the list entry of the same index belong together. The tests then ask the results column for a
 * line's badge and use mouse events to open the studio from it.
 */
#include <QImage>
#include <QTest>
#include <QTextDocument>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "support/built_engine.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
namespace calls = kiv::wire::calls;

namespace {

// The first two lines ask for surfaces; the last is plain arithmetic and must get no badge.
const QString kSurfaceSheet = QStringLiteral(
    "plot3d sin(x)*cos(y)\n"
    "plot3d peaks\n"
    "2 + 2");

}  // namespace

// Surface records from the engine built in this tree, shown as turning badges whose click opens
// the 3-D studio of the same record.
class Plot3dRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once for the whole class. A failure here makes QtTest skip the test functions, which
  // could do nothing without an engine.
  void initTestCase() { QVERIFY(test::startBuiltEngine()); }

  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    auto evaluated = EngineClient::instance().call<calls::EvaluateDocumentScoped>(
        {wireText(kSurfaceSheet), "plot3d_real_engine"});
    // QVERIFY returns from init() on failure, so value() below is read only from a call that
    // succeeded.
    QVERIFY(evaluated.hasValue());
    m_lines = std::make_shared<AnswerLines>(evaluated.value().lines);
    m_document.setPlainText(kSurfaceSheet);
    m_pane = std::make_unique<WorkspacePane>(EditorPaneKind::main);
    m_pane->resize(1000, 760);
    m_pane->setDocument(&m_document);
    m_pane->setResults(m_lines);
    m_pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
  }
  void cleanup() {
    // The pane goes first, in the reverse order of init(), so that it never outlives the theme
    // scope it was built under.
    m_pane.reset();
    m_theme.reset();
  }

  void surfaceLinesShowTheCubeBadge() {
    ResultsColumn& column = m_pane->resultsColumn();
    for (int line = 0; line < 2; ++line) {
      const LineResultDto& record = (*m_lines)[static_cast<size_t>(line)];
      QVERIFY2(record.plot3d(), qPrintable(QString::number(line)));
      QVERIFY(checkedPlot3dGrid(*record.plot3d()));
      const std::optional<PlotBadgeLayout> badge = column.plotBadgeAt(line, *column.rowBox(line));
      QVERIFY(badge);
      QCOMPARE(badge->tooltip, "Click to expand 3D surface plot: " + qtText(record.plot3d()->label));
      // A surface record must fill the badge with projected cells and leave it without line
      // strokes.
      QVERIFY(badge->surface() && !badge->surface()->cells.empty());
      QVERIFY(!badge->strokes());
    }
    QVERIFY(!column.plotBadgeAt(2, *column.rowBox(2)));
  }

  void aClickOpensTheStudioWhichDrawsTheSurface() {
    ResultsColumn& column = m_pane->resultsColumn();
    const PlotBadgeLayout badge = *column.plotBadgeAt(1, *column.rowBox(1));
    QTest::mouseMove(&column, badge.box.center().toPoint());
    // The badge above is a copy made before the pointer moved, so the layout is asked for again to
    // see the hover colour.
    QCOMPARE(column.plotBadgeAt(1, *column.rowBox(1))->labelColor, AppTokens::current().textPrimary());
    QTest::mouseClick(&column, Qt::LeftButton, Qt::NoModifier, badge.box.center().toPoint());
    Plot3dStudio* studio = m_pane->window()->findChild<Plot3dStudio*>();
    QVERIFY(studio);
    QCOMPARE(studio->plot(), *(*m_lines)[1].plot3d());
    QTRY_VERIFY(studio->canvas()->isVisible());
    const QImage shot = studio->canvas()->grab().toImage();
    // The pixel near the corner stands for the background, which holds while nothing is drawn
    // there. The loops look at one pixel in four, so 2000 hits mean roughly 8000 painted pixels.
    const QRgb background = shot.pixel(2, 2);
    int painted = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) painted += shot.pixel(x, y) != background ? 1 : 0;
    QVERIFY2(painted > 2000, qPrintable(QString::number(painted)));
    m_pane->window()->findChild<ModalBarrier*>()->close();
    // The studio may go away only once events are processed, so the search is repeated until it
    // finds nothing.
    QTRY_VERIFY(!m_pane->window()->findChild<Plot3dStudio*>());
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
  std::shared_ptr<AnswerLines> m_lines;
  QTextDocument m_document;
  std::unique_ptr<WorkspacePane> m_pane;
};

KIV_TEST_MAIN(Plot3dRealEngineTest)
#include "plot3d_real_engine_test.moc"
