/*
 * Covers the small 3-D plot badge from three sides: the projected cells of its preview, the layout
 * and painting of the badge, and the yaw of its orbit. Generated grids go straight into the
 * preview and layout functions, and the orbit runs on a clock the test moves by hand, so no real
 * time has to pass.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "kiv/app/core/plots/plot3d_preview.h"
#include "kiv/app/core/plots/plot_badge.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

double badgeSaddle(double x, double y) {
  return x * x - y * y;
}
const QSizeF kPreviewBox(56, 28);

}  // namespace

class Plot3dBadgeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_theme = std::make_unique<test::ThemeScope>(); }
  void cleanup() { m_theme.reset(); }

  void previewSamplesAtMostNineByNineCells() {
    // Two by two points enclose a single cell.
    QCOMPARE(
        plot3dPreview(test::gridSurface("a", 2, 2, badgeSaddle), kPreviewBox, -0.7853, 0.5236).cells.size(),
        size_t(1));
    // 100 by 100 points would make 99 × 99 cells; sampling brings them down to 9 × 9 = 81.
    QCOMPARE(plot3dPreview(test::gridSurface("a", 100, 100, badgeSaddle), kPreviewBox, -0.7853, 0.5236)
                 .cells.size(),
             size_t(81));
    QCOMPARE(plot3dPreview(test::gridSurface("a", 1, 30, badgeSaddle), kPreviewBox, 0, 0.5).cells.size(),
             size_t(0));
    Plot3dDataDto shortHeights = test::gridSurface("a", 4, 4, badgeSaddle);
    // Four by four points need 16 heights. With 15 the record is inconsistent, and the preview
    // must come out empty.
    shortHeights.zs.resize(15);
    QVERIFY(plot3dPreview(shortHeights, kPreviewBox, 0, 0.5).cells.empty());
  }

  void missingHeightsLeaveHolesAndTheFloorOnlyWithoutPointXY() {
    Plot3dDataDto plot = test::gridSurface("a", 3, 3, badgeSaddle);
    // Index 4 is the centre of the 3 by 3 grid and a corner of all four cells, so this one gap
    // removes every cell.
    plot.zs[4] = test::kNaN;
    const Plot3dPreview preview = plot3dPreview(plot, kPreviewBox, -0.7853, 0.5236);
    QVERIFY(preview.cells.empty());
    QVERIFY(preview.floor);
    Plot3dDataDto full = test::gridSurface("a", 3, 3, badgeSaddle);
    // Nine xs and nine ys give each point its own position, instead of one list per axis.
    full.xs = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    full.ys = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
    QVERIFY(!plot3dPreview(full, kPreviewBox, -0.7853, 0.5236).floor);
  }

  void aFlatSurfaceTakesTheShadedFirstColour() {
    Plot3dDataDto plot = test::gridSurface("a", 2, 2, [](double, double) { return 3.0; });
    // The height range is now zero, so a height cannot be scaled by dividing by it.
    plot.z_min = plot.z_max = 3;
    const Plot3dPreview preview = plot3dPreview(plot, kPreviewBox, -0.7853, 0.5236);
    QCOMPARE(preview.cells.size(), size_t(1));
    const QColor fill = preview.cells.front().fill;
    QCOMPARE(fill.alpha(), 220);
    // 0x44 is 68, so the shaded red is 66 (from 66.3) or 48 (from 47.6); either is accepted.
    const bool lit = fill.red() == static_cast<int>(std::lround(0x44 * 0.975));
    const bool dark = fill.red() == static_cast<int>(std::lround(0x44 * 0.7));
    QVERIFY(lit || dark);
  }

  void layoutSizesThePreviewAndCarriesTheTooltip() {
    const Plot3dDataDto plot = test::gridSurface("z = x*y", 10, 10, badgeSaddle);
    const QRectF row(0, 0, 400, 10);
    // Rows 10 and 50 high give previews of 16 and 32, so the preview is not simply as high as its
    // row.
    QCOMPARE(layoutPlotBadge(plot, row, 10, 14, false).previewRect.height(), 16.0);
    QCOMPARE(layoutPlotBadge(plot, QRectF(0, 0, 400, 50), 50, 14, false).previewRect.height(), 32.0);
    const PlotBadgeLayout layout = layoutPlotBadge(plot, QRectF(0, 0, 400, 24), 24, 14, true);
    QCOMPARE(layout.tooltip, QStringLiteral("Click to expand 3D surface plot: z = x*y"));
    QCOMPARE(layout.box.right(), 400.0);
    QCOMPARE(layout.label, QStringLiteral("z = x*y"));
    QImage image(400, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPlotBadge(painter, layout);
    painter.end();
    QVERIFY(image.pixel(qRound(layout.previewRect.center().x()), qRound(layout.previewRect.center().y())) !=
            0);
  }

  void orbitTurnsOnItsClockAndRestsWhenStopped() {
    qint64 now = 1000;
    Plot3dBadgeOrbit orbit([&now] { return now; });
    QCOMPARE(orbit.yaw(), kPlot3dBadgeRestYaw);
    orbit.setRunning(true);
    QCOMPARE(orbit.yaw(), kPlot3dBadgeRestYaw);
    now += 3000;  // a quarter turn
    QVERIFY(std::abs(orbit.yaw() - (kPlot3dBadgeRestYaw + M_PI / 2)) < 1e-12);
    // The clock is now 15000 ms past the start, 1.25 turns, yet the yaw must equal that of 0.25
    // turns: whole turns are taken out.
    now += 12000;  // a whole turn more changes nothing
    QVERIFY(std::abs(orbit.yaw() - (kPlot3dBadgeRestYaw + M_PI / 2)) < 1e-12);
    orbit.setRunning(false);
    QCOMPARE(orbit.yaw(), kPlot3dBadgeRestYaw);
    orbit.setRunning(true);  // resumes from the resting angle
    QCOMPARE(orbit.yaw(), kPlot3dBadgeRestYaw);
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
};

KIV_TEST_MAIN(Plot3dBadgeTest)
#include "plot3d_badge_test.moc"
