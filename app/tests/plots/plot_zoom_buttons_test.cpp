#include <QApplication>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The 2-D viewer's zoom buttons keep their places while the zoom label between them changes, so
// clicking the same spot again zooms again.
class PlotZoomButtonsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void cleanup() {
    m_window.reset();
    m_theme.reset();
  }

  void theButtonsStayWhileTheLabelGrows() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 100, 100, [](double x) { return x; }));
    const QStringList keys = {"zoom_out_btn", "zoom_level_pill", "zoom_in_btn", "manual_range_btn"};
    const auto places = [&] {
      QList<QRect> rects;
      for (const QString& key : keys) {
        PlotControlButton* button = control(viewer, key);
        rects << QRect(button->mapTo(&viewer, QPoint(0, 0)), button->size());
      }
      return rects;
    };
    const QList<QRect> before = places();
    // The labels in turn: "135%", "1.8x", "2.5x", "3.3x", "4.5x", "6.1x", "8.2x", "11x", "15x".
    const QStringList labels = {"135%", "1.8x", "2.5x", "3.3x", "4.5x", "6.1x", "8.2x", "11x", "15x"};
    for (const QString& label : labels) {
      clickAt(viewer, before[2].center());
      QCOMPARE(control(viewer, "zoom_level_pill")->text(), label);
      QCOMPARE(places(), before);
    }
    // Zooming out through the same spot keeps them too, down to "74%".
    for (int i = 0; i < 10; ++i) clickAt(viewer, before[0].center());
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("74%"));
    QCOMPARE(places(), before);
  }

  void aSecondClickOnPlusZoomsFurther() {
    PlotViewer& viewer = open(test::sampledPlot("x", 0, 100, 100, [](double x) { return x; }));
    PlotControlButton* plus = control(viewer, "zoom_in_btn");
    const QPoint spot = plus->mapTo(&viewer, plus->rect().center());
    clickAt(viewer, spot);
    clickAt(viewer, spot);
    QCOMPARE(viewer.state().zoomFactor(), 1.35 * 1.35);
    QCOMPARE(control(viewer, "zoom_level_pill")->text(), QString("1.8x"));
  }

 private:
  PlotViewer& open(const PlotDataDto& plot) {
    const QPointer<ModalBarrier> barrier =
        PlotViewer::open(m_window.get(), plot, [](const QString&, const QString&) { return true; });
    if (!barrier) qFatal("no viewer");
    QCoreApplication::processEvents();
    return *qobject_cast<PlotViewer*>(barrier->panel());
  }
  static PlotControlButton* control(PlotViewer& viewer, const QString& key) {
    auto* button = viewer.findChild<PlotControlButton*>(key);
    if (!button) qFatal("no control %s", qPrintable(key));
    return button;
  }
  // A click on whatever control lies at this point of the viewer, after the layout has settled.
  static void clickAt(PlotViewer& viewer, QPoint at) {
    QWidget* target = viewer.childAt(at);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&viewer, at));
    QCoreApplication::processEvents();
  }

  std::unique_ptr<test::ThemeScope> m_theme;
  std::unique_ptr<QWidget> m_window;
};

KIV_TEST_MAIN(PlotZoomButtonsTest)
#include "plot_zoom_buttons_test.moc"
