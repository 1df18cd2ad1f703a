/*
 * Opens the plot viewer in a window of a given width and reading direction and checks what its
 * title label shows. Each data row gives a command line and whether its title should be cut. The
 * label is compared with the viewer's own title text, first after opening and again after a zoom
 * click. Measurements are valid only once the window is exposed and the posted layout events have
 * run, so the test waits for both.
 */
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The viewer's title is cut with an ellipsis to the room the title row leaves it, and the whole title
// stays its full text (and its tooltip once cut), in either reading direction.
class PlotTitleCutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_theme = std::make_unique<test::ThemeScope>(); }
  void cleanup() { m_theme.reset(); }

  void theTitleIsCutOnlyWhenItHasNoRoom_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("cut");
    const QString longLine = QStringLiteral(
        "plot x^2 + 3*x - 7 + sin(x) * cos(x) + sqrt(abs(x)) + ln(1 + x^2) + exp(-x^2) from -5 to 5");
    QTest::newRow("short, wide") << 1000 << "plot x^2 from -5 to 5" << Qt::LeftToRight << false;
    QTest::newRow("long, wide") << 1000 << longLine << Qt::LeftToRight << true;
    QTest::newRow("long, narrow") << 420 << longLine << Qt::LeftToRight << true;
    QTest::newRow("short, wide, right to left") << 1000 << "plot x^2" << Qt::RightToLeft << false;
    QTest::newRow("long, narrow, right to left") << 420 << longLine << Qt::RightToLeft << true;
  }

  void theTitleIsCutOnlyWhenItHasNoRoom() {
    QFETCH(int, windowWidth);
    QFETCH(QString, line);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, cut);
    QWidget window;
    window.setLayoutDirection(direction);
    window.resize(windowWidth, 620);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPointer<ModalBarrier> barrier = PlotViewer::open(
        &window, test::sampledPlot("f(x)", -5, 5, 50, [](double x) { return x * x; }),
        [](const QString&, const QString&) { return true; }, line);
    QVERIFY(barrier);
    // Qt posts layout requests as events, so these turns let the title row settle before the label
    // is measured.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* viewer = qobject_cast<PlotViewer*>(barrier->panel());
    auto* title = viewer->findChild<EllipsisLabel*>(QStringLiteral("plot_title"));
    QVERIFY(title);
    QCOMPARE(title->fullText(), viewer->titleText());
    QCOMPARE(title->isElided(), cut);
    if (cut) {
      QVERIFY(title->text().endsWith(QChar(0x2026)));
      // Without its last character, the ellipsis, the shown text must be a prefix of the full
      // title, so the cut falls at the logical end of the text even when the row runs right to
      // left.
      QVERIFY(viewer->titleText().startsWith(title->text().chopped(1)));
      // Ending in an ellipsis is not enough: the shortened text must also fit the label's width.
      QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width());
      QCOMPARE(title->toolTip(), viewer->titleText());
    } else {
      QCOMPARE(title->text(), viewer->titleText());
      QCOMPARE(title->toolTip(), QString());
    }
    // A change of the chart keeps the title as it was.
    auto* zoomIn = viewer->findChild<QWidget*>(QStringLiteral("zoom_in_btn"));
    QTest::mouseClick(zoomIn, Qt::LeftButton, Qt::NoModifier, zoomIn->rect().center());
    QCoreApplication::processEvents();
    QCOMPARE(title->fullText(), viewer->titleText());
    QCOMPARE(title->isElided(), cut);
    delete barrier;
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
};

KIV_TEST_MAIN(PlotTitleCutTest)
#include "plot_title_cut_test.moc"
