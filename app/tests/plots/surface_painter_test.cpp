/*
 * Projects height grids to screen quads and checks what comes out: which quads exist, how they are
 * shaded, where contours and hover hits fall, and how many pixels a painted surface covers. Most
 * tests stop at the SurfaceScene that projectSurface returns, or at its absence for a grid that is
 * refused. The pixel tests run paintSurface3d on a black image instead. Heights lie in one flat
 * list, with the inner index running fastest: index = inner + rows * outer.
 */
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "kiv/app/features/plots/surface_painter.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::gridSurface;

namespace {

const QSizeF kSurfaceCanvas(800, 600);

double surfaceBowl(double x, double y) {
  return x * x + y * y;
}

// A refused grid counts as 0 here, so a test that must tell refusal from an empty scene has to
// call projectSurface itself.
size_t quadCount(const Plot3dDataDto& plot) {
  const std::optional<SurfaceScene> scene = projectSurface(plot, Surface3dView{}, kSurfaceCanvas);
  return scene ? scene->quads.size() : 0;
}

// Counts the pixels that are no longer opaque black, whatever drew them.
int surfacePixels(const Plot3dDataDto& plot, const Surface3dView& view) {
  QImage image(kSurfaceCanvas.toSize(), QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  paintSurface3d(painter, kSurfaceCanvas, plot, view);
  // Painting is ended before the pixels are read back.
  painter.end();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
  return count;
}

}  // namespace

class SurfacePainterTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs init and cleanup around each test function, and around each data row, so no test
  // inherits another's theme.
  void init() { m_theme = std::make_unique<test::ThemeScope>(); }
  void cleanup() { m_theme.reset(); }

  void quadsFollowTheGridAndItsStacks() {
    // A grid of n by m points has (n - 1) * (m - 1) quads.
    QCOMPARE(quadCount(gridSurface("a", 2, 2, surfaceBowl)), size_t(1));
    QCOMPARE(quadCount(gridSurface("a", 25, 25, surfaceBowl)), size_t(24 * 24));
    // Two stacked surfaces: nothing joins grid lines 24 and 25.
    const Plot3dDataDto stacked = gridSurface("a", 10, 50, surfaceBowl);
    const std::optional<SurfaceScene> scene = projectSurface(stacked, Surface3dView{}, kSurfaceCanvas);
    QVERIFY(scene);
    // 50 grid lines would give 49 strips of 9 quads. The strip between the two stacks is left out,
    // which makes 48.
    QCOMPARE(scene->quads.size(), size_t(9 * 48));
    for (const SurfaceQuad& quad : scene->quads) QVERIFY(quad.first / stacked.rows != 24);
    // Not every long grid is a stack: 32 and 36 lines stay in one piece and keep all their strips.
    QCOMPARE(quadCount(gridSurface("a", 10, 32, surfaceBowl)), size_t(9 * 31));
    QCOMPARE(quadCount(gridSurface("a", 10, 36, surfaceBowl)), size_t(9 * 35));
  }

  void gridsThatCannotBeDrawnAreRefused() {
    // A single line of points, in either direction, encloses no quad.
    QCOMPARE(quadCount(gridSurface("a", 1, 9, surfaceBowl)), size_t(0));
    QCOMPARE(quadCount(gridSurface("a", 9, 1, surfaceBowl)), size_t(0));
    Plot3dDataDto shortHeights = gridSurface("a", 5, 5, surfaceBowl);
    shortHeights.zs.pop_back();
    QVERIFY(!projectSurface(shortHeights, Surface3dView{}, kSurfaceCanvas));
    // Counts whose product overflows, or passes the cap, are refused before anything is read.
    Plot3dDataDto huge = gridSurface("a", 2, 2, surfaceBowl);
    // 2^33 * 2^31 is 2^64, which wraps to 0 in 64 bits, so multiplying first and comparing
    // afterwards would not notice the size.
    huge.rows = uint64_t(1) << 33;
    huge.cols = uint64_t(1) << 31;
    QVERIFY(!checkedPlot3dGrid(huge));
    huge.rows = 300;
    huge.cols = 300;
    // The heights match 300 * 300 exactly, so only the cap can be the reason for refusing this
    // grid.
    huge.zs.assign(90000, 1.0);
    QVERIFY(!checkedPlot3dGrid(huge));
    // Painting a refused grid leaves the canvas untouched, decorations included.
    QCOMPARE(surfacePixels(gridSurface("a", 1, 9, surfaceBowl), Surface3dView{}), 0);
  }

  void aMissingHeightLeavesAHoleOfFourQuads() {
    Plot3dDataDto plot = gridSurface("a", 5, 5, surfaceBowl);
    // Index 12 is the middle point of the 5 by 5 grid, a corner of four quads.
    plot.zs[2 + 5 * 2] = test::kNaN;
    QCOMPARE(quadCount(plot), size_t(16 - 4));
  }

  void quadFillShadesByFacingAndOpacity() {
    SurfaceQuad front;
    front.facing = 1;
    SurfaceQuad back;
    back.facing = -1;
    const Surface3dView view;
    // 235 * 0.955 = 224.4, rounded to 224: the shading factor acts on the alpha as well as on the
    // colour.
    QCOMPARE(surfaceQuadFill(front, view).alpha(), 224);
    QCOMPARE(surfaceQuadFill(back, view).alpha(), 172);
    // value 0 of viridis is 0x440154, shaded by 0.955.
    QCOMPARE(surfaceQuadFill(front, view).red(), static_cast<int>(std::lround(0x44 * 0.955)));
    Surface3dView faint;
    faint.opacity = 0.4;
    // The view's opacity multiplies in before rounding: 0.4 * 235 * 0.955 = 89.8, so 90.
    QCOMPARE(surfaceQuadFill(front, faint).alpha(), static_cast<int>(std::lround(0.4 * 235 * 0.955)));
  }

  void tickLabels_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tiny") << 0.00005 << "0";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("tens") << 12.345 << "12.3";
    QTest::newRow("units") << 1.234 << "1.23";
    QTest::newRow("hundreds") << 123.6 << "124";
    // A half rounds away from zero; rounding to even would give -150.
    QTest::newRow("negative half") << -150.5 << "-151";
  }
  void tickLabels() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(surfaceTickText(value), text);
  }

  void contoursCrossEveryLevelInsideAQuad() {
    Plot3dDataDto plot;
    plot.rows = 2;
    plot.cols = 2;
    // The corners span 0.05 to 0.95 of a range set by hand to 0 to 1. The nine segments belong to
    // the levels between those two heights.
    plot.zs = {0.05, 0.5, 0.95, 0.5};
    plot.z_min = 0;
    plot.z_max = 1;
    const std::optional<SurfaceScene> scene = projectSurface(plot, Surface3dView{}, kSurfaceCanvas);
    QVERIFY(scene);
    QCOMPARE(surfaceQuadContours(*scene, scene->quads.front()).count, 9);
    // The range stays 0 to 1, so these corners are level but for 0.00001 and no contour is drawn.
    plot.zs = {0.5, 0.50001, 0.5, 0.5};
    const std::optional<SurfaceScene> flat = projectSurface(plot, Surface3dView{}, kSurfaceCanvas);
    QCOMPARE(surfaceQuadContours(*flat, flat->quads.front()).count, 0);
  }

  void hoverPicksTheNearestPointWithin48Pixels() {
    Plot3dDataDto plot = gridSurface("a", 3, 3, surfaceBowl);
    // The middle point has no height, yet it keeps a place on the screen and can be picked; its
    // text then says NaN.
    plot.zs[4] = test::kNaN;
    const std::optional<SurfaceScene> scene = projectSurface(plot, Surface3dView{}, kSurfaceCanvas);
    const QPointF centre = scene->points[4].screen;
    const std::optional<SurfaceHover> hover = surfaceHoverAt(plot, *scene, centre + QPointF(1, 1));
    QVERIFY(hover);
    QCOMPARE(hover->index, size_t(4));
    QCOMPARE(hover->text, QStringLiteral("x: 0.00\ny: 0.00\nz: NaN"));
    // Far from every point: nothing.
    QVERIFY(!surfaceHoverAt(plot, *scene, QPointF(-500, -500)));
  }

  void frontViewRunsXAcrossAndZUp() {
    Surface3dView front;
    front.yaw = 0;
    front.pitch = 0;
    // The height equals x, so one pair of points settles both directions. Screen y grows
    // downwards, hence the smaller y for the higher point.
    Plot3dDataDto plot = gridSurface("a", 3, 3, [](double x, double) { return x; });
    const std::optional<SurfaceScene> scene = projectSurface(plot, front, kSurfaceCanvas);
    // Along the inner axis x grows to the right and, here, z upwards.
    QVERIFY(scene->points[2].screen.x() > scene->points[0].screen.x());
    QVERIFY(scene->points[2].screen.y() < scene->points[0].screen.y());
  }

  void paintsTheSurfaceAndItsDecorations() {
    const Plot3dDataDto plot = gridSurface("bowl", 25, 25, surfaceBowl);
    Surface3dView bare;
    // Without decorations the count is that of the surface alone, the baseline for the comparison
    // below.
    bare.showBox = bare.showAxes = bare.showColorbar = false;
    const int surfaceOnly = surfacePixels(plot, bare);
    QVERIFY(surfaceOnly > 10000);
    Surface3dView all;
    all.showContours = all.showFloor = true;
    all.hoverPosition = QPointF(400, 300);
    // Whatever is drawn over the surface adds nothing to the count; it rises only through pixels
    // the bare surface left black.
    QVERIFY(surfacePixels(plot, all) > surfaceOnly);
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
};

KIV_TEST_MAIN(SurfacePainterTest)
#include "surface_painter_test.moc"
