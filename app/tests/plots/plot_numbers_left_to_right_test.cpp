#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <functional>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Opens a window of the given direction, lets open show a dialog in it, and answers the picture of
// the part the probe finds in that dialog, drawn with a painter that carries the window's direction
// (as the view that draws the window at the interface scale does).
QImage pictureInDirection(Qt::LayoutDirection direction,
                          const std::function<QPointer<ModalBarrier>(QWidget*)>& open,
                          const std::function<QWidget*(QWidget&)>& probe) {
  QWidget window;
  window.setLayoutDirection(direction);
  window.resize(560, 656);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};
  const QPointer<ModalBarrier> barrier = open(&window);
  if (!barrier || !barrier->panel()) return {};
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QWidget* part = probe(*barrier->panel());
  if (!part) return {};
  QImage picture(part->size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setLayoutDirection(direction);
  part->render(&painter);
  painter.end();
  return picture;
}

}  // namespace

// In a window that reads right to left (Arabic) at an interface scale of 125 %, the plots' numbers
// keep their minus sign in front: the chart of the 2-D viewer, its interval buttons and the 3-D
// scene with its colour bar are drawn exactly as in a window that reads left to right.
class PlotNumbersLeftToRightTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_theme = std::make_unique<test::ThemeScope>(); }
  void cleanup() { m_theme.reset(); }

  void theChartAndItsIntervalsReadLeftToRight() {
    const PlotDataDto plot =
        test::seriesPlot("f(x)", -5, 5, 100, {{"f(x)", [](double x) { return x * x - 3; }}});
    const auto open = [&plot](QWidget* window) {
      return PlotViewer::open(window, plot, [](const QString&, const QString&) { return true; });
    };
    for (const char* key : {"plot_chart_area", "zoom_[-5, 5]", "zoom_[-3, 3]"}) {
      const auto probe = [key](QWidget& viewer) { return viewer.findChild<QWidget*>(QLatin1String(key)); };
      const QImage leftToRight = pictureInDirection(Qt::LeftToRight, open, probe);
      const QImage rightToLeft = pictureInDirection(Qt::RightToLeft, open, probe);
      QVERIFY2(!leftToRight.isNull(), key);
      QVERIFY2(leftToRight == rightToLeft, key);
    }
  }

  void theSurfaceAndItsColourBarReadLeftToRight() {
    const Plot3dDataDto plot = test::gridSurface("z", 12, 12, [](double x, double y) { return x * y - 0.5; });
    const auto open = [&plot](QWidget* window) { return Plot3dStudio::open(window, plot); };
    const auto probe = [](QWidget& studio) -> QWidget* {
      auto* panel = qobject_cast<Plot3dStudio*>(&studio);
      return panel ? panel->canvas() : nullptr;
    };
    const QImage leftToRight = pictureInDirection(Qt::LeftToRight, open, probe);
    const QImage rightToLeft = pictureInDirection(Qt::RightToLeft, open, probe);
    QVERIFY(!leftToRight.isNull());
    QVERIFY(leftToRight == rightToLeft);
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
};

KIV_TEST_MAIN(PlotNumbersLeftToRightTest)
#include "plot_numbers_left_to_right_test.moc"
