/*
 * Fills quads and draws lines with SurfaceRaster and checks single pixels, agreement with QPainter
 * and behaviour at the image's edges. A raster writes into the image it was built on and takes
 * premultiplied colours. Outside draft mode a pixel gets colour by the share of its area that is
 * covered; in draft mode it is filled whole or not at all, by its centre. The last two tests go
 * through paintSurface3d and compare whole pictures: direct against layered, and full against
 * draft.
 */
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <random>

#include "kiv/app/features/plots/surface_painter.h"
#include "kiv/app/features/plots/surface_raster.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::largestChannelGap;

namespace {

// Opaque, so over black the red channel reads as coverage: 200 is a full pixel and 100 is half of
// one.
const QRgb kRasterRed = qRgba(200, 40, 20, 255);

QImage rasterCanvas(QSize size = QSize(40, 30)) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

// Takes a plain colour and premultiplies it here, so that callers can hand the same value to
// painterQuad.
QImage rasterQuad(const std::array<QPointF, 4>& quad, QRgb color, bool draft = false) {
  QImage image = rasterCanvas();
  SurfaceRaster raster(image);
  raster.setDraft(draft);
  raster.fillQuad(quad.data(), qPremultiply(color));
  return image;
}

QImage painterQuad(const std::array<QPointF, 4>& quad, QRgb color) {
  QImage image = rasterCanvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without a pen the outline adds no width, and only the filled area is compared.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(color));
  painter.drawPolygon(quad.data(), 4);
  return image;
}

double surfaceRipple(double x, double y) {
  return std::sin(3 * x) * std::cos(2 * y);
}

}  // namespace

// The rasteriser that fills the surface's quads: its coverage, its agreement with QPainter and its
// clipping.
class SurfaceRasterTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_theme = std::make_unique<test::ThemeScope>(); }
  void cleanup() { m_theme.reset(); }

  void pixelsAreCoveredByTheAreaInsideThem() {
    // A square on pixel edges fills whole pixels; one whose sides halve pixels fills them half.
    QImage whole = rasterQuad({QPointF(2, 2), QPointF(6, 2), QPointF(6, 5), QPointF(2, 5)}, kRasterRed);
    // The square runs from 2 to 6 and from 2 to 5, so it owns columns 2 to 5 and rows 2 to 4. Its
    // right neighbour at column 6 stays black.
    QCOMPARE(whole.pixel(2, 2), kRasterRed);
    QCOMPARE(whole.pixel(5, 4), kRasterRed);
    QCOMPARE(whole.pixel(6, 4), qRgb(0, 0, 0));
    QCOMPARE(whole.pixel(1, 2), qRgb(0, 0, 0));
    QImage half =
        rasterQuad({QPointF(2.5, 2), QPointF(6.5, 2), QPointF(6.5, 5), QPointF(2.5, 5)}, kRasterRed);
    // The sides at 2.5 and 6.5 cut columns 2 and 6 in half: 200 * 0.5 = 100.
    QCOMPARE(qRed(half.pixel(2, 3)), 100);
    QCOMPARE(qRed(half.pixel(6, 3)), 100);
    QCOMPARE(half.pixel(4, 3), kRasterRed);
  }

  void quadsAgreeWithThePainter_data() {
    QTest::addColumn<QPolygonF>("quad");
    QTest::newRow("slanted") << QPolygonF{{3.2, 4.7}, {30.4, 2.1}, {35.9, 22.6}, {6.3, 27.8}};
    QTest::newRow("sliver") << QPolygonF{{10.1, 1.3}, {11.7, 1.9}, {12.2, 28.4}, {10.6, 27.2}};
    QTest::newRow("concave") << QPolygonF{{2.5, 2.5}, {30.5, 5.2}, {12.1, 10.4}, {4.4, 26.9}};
    // The sides cross, and the two lobes wind in opposite directions, so coverage must not depend
    // on the sign of the area.
    QTest::newRow("bow tie") << QPolygonF{{2.2, 3.1}, {36.4, 25.3}, {36.1, 3.7}, {3.3, 26.2}};
    QTest::newRow("tiny") << QPolygonF{{20.3, 10.2}, {21.1, 10.4}, {20.9, 11.3}, {20.2, 11.0}};
  }
  void quadsAgreeWithThePainter() {
    QFETCH(QPolygonF, quad);
    const std::array<QPointF, 4> corners{quad[0], quad[1], quad[2], quad[3]};
    // Being translucent, a pixel painted twice would come out different from one painted once,
    // which an opaque colour would hide.
    const QRgb translucent = qRgba(90, 200, 140, 180);
    // The painter samples coverage on a grid; the rasteriser measures the area exactly.
    QVERIFY2(largestChannelGap(rasterQuad(corners, translucent), painterQuad(corners, translucent)) <= 24,
             qPrintable(QString::number(
                 largestChannelGap(rasterQuad(corners, translucent), painterQuad(corners, translucent)))));
  }

  void draftsFillThePixelsWhoseCentresAreInside() {
    // The centres of pixels 2 and 6, at 2.5 and 6.5, lie between 2.4 and 6.6, and that of pixel 7
    // does not. By area the corner pixel would get only 0.6 * 0.6 = 0.36 of the colour.
    QImage draft = rasterQuad({QPointF(2.4, 2.4), QPointF(6.6, 2.4), QPointF(6.6, 5.6), QPointF(2.4, 5.6)},
                              kRasterRed, true);
    QCOMPARE(draft.pixel(2, 2), kRasterRed);
    QCOMPARE(draft.pixel(6, 5), kRasterRed);
    QCOMPARE(draft.pixel(7, 5), qRgb(0, 0, 0));
    QCOMPARE(draft.pixel(2, 6), qRgb(0, 0, 0));
  }

  void shapesReachingPastTheImageAreCut() {
    // Far outside, partly outside, and not finite: nothing is written out of bounds.
    QImage image = rasterCanvas();
    // One raster serves all the shapes below. No copy shares the image's data, so fill() clears
    // the same pixels in place.
    SurfaceRaster raster(image);
    const QPointF far[4] = {{-5000, -5000}, {9000, -4000}, {9000, 9000}, {-5000, 9000}};
    raster.fillQuad(far, qPremultiply(kRasterRed));
    QCOMPARE(image.pixel(0, 0), kRasterRed);
    QCOMPARE(image.pixel(39, 29), kRasterRed);
    image.fill(Qt::black);
    // The right side at 4.5 halves column 4, while the cut at the left edge leaves column 0 fully
    // covered.
    const QPointF left[4] = {{-20.5, 3}, {4.5, 3}, {4.5, 8}, {-20.5, 8}};
    raster.fillQuad(left, qPremultiply(kRasterRed));
    QCOMPARE(image.pixel(0, 5), kRasterRed);
    QCOMPARE(qRed(image.pixel(4, 5)), 100);
    QCOMPARE(image.pixel(5, 5), qRgb(0, 0, 0));
    // What this quad and the line after it leave in the image is not checked, only that the calls
    // come back.
    const QPointF broken[4] = {{1, 1}, {std::nan(""), 5}, {8, 8}, {1, 8}};
    raster.fillQuad(broken, qPremultiply(kRasterRed));
    raster.drawLine(QPointF(-1e30, 4), QPointF(1e30, 4.5), qPremultiply(kRasterRed), 1);
    raster.setDraft(true);
    // Across the image this line runs at about y = 14.25, so the centres of row 14 lie within its
    // width.
    raster.drawLine(QPointF(-1e6, 14), QPointF(1e6, 14.5), qPremultiply(kRasterRed), 1);
    QCOMPARE(image.pixel(20, 14), kRasterRed);
    QCOMPARE(image.pixel(39, 14), kRasterRed);
  }

  void randomShapesOfEverySizeStayInsideTheImage() {
    // Corners from a pixel apart to astronomically far, some not numbers; the image around the
    // canvas's rows is guarded by rows that must stay untouched.
    QImage guarded(45, 33, QImage::Format_ARGB32_Premultiplied);
    guarded.fill(Qt::black);
    // A window onto the bytes of the larger image, with the same stride, so that image must
    // outlive it. It starts at row 1 and column 4, leaving one row above and below and four
    // columns on either side as the guard.
    QImage inner(guarded.scanLine(1) + 4 * sizeof(QRgb), 37, 31, guarded.bytesPerLine(),
                 QImage::Format_ARGB32_Premultiplied);
    SurfaceRaster raster(inner);
    // The fixed seed gives the same shapes on each run, so a failure can be repeated.
    std::mt19937_64 random(38);
    const double scales[] = {1, 30, 1e4, 1e9, 1e300};
    for (int n = 0; n < 20000; ++n) {
      // The span always reaches past the image on both sides, from -1 to 41 at the smallest scale.
      // At 1e300 it is still finite, as the distribution requires.
      std::uniform_real_distribution<double> coordinate(-scales[n % 5], scales[n % 5] + 40);
      QPointF corners[4];
      for (QPointF& corner : corners) corner = QPointF(coordinate(random), coordinate(random));
      // The steps of 5, 97, 4 and 3 share no factor, so within 20000 rounds each scale meets a
      // missing number in each corner, in drafts and in full quality.
      if (n % 97 == 0) corners[n % 4].setX(std::nan(""));
      raster.setDraft(n % 3 == 0);
      raster.fillQuad(corners, qPremultiply(qRgba(40, 80, 120, 90)));
      raster.drawLine(corners[0], corners[2], qPremultiply(qRgba(40, 80, 120, 90)), 1.1);
    }
    for (int x = 0; x < guarded.width(); ++x) {
      QCOMPARE(guarded.pixel(x, 0), qRgb(0, 0, 0));
      QCOMPARE(guarded.pixel(x, 32), qRgb(0, 0, 0));
    }
    for (int y = 0; y < guarded.height(); ++y) {
      // The window covers columns 4 to 40, so these eight are the guard on the left and right.
      for (int x : {0, 1, 2, 3, 41, 42, 43, 44}) QCOMPARE(guarded.pixel(x, y), qRgb(0, 0, 0));
    }
  }

  void linesCoverABandOfTheirWidth() {
    QImage image = rasterCanvas();
    SurfaceRaster raster(image);
    // A horizontal line along pixel centres, one pixel wide, fills one row.
    raster.drawLine(QPointF(2, 10.5), QPointF(30, 10.5), qPremultiply(kRasterRed), 1);
    QCOMPARE(image.pixel(15, 10), kRasterRed);
    QCOMPARE(image.pixel(15, 9), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(15, 11), qRgb(0, 0, 0));
    // On a pixel edge it shares itself between two rows.
    raster.drawLine(QPointF(2, 20), QPointF(30, 20), qPremultiply(kRasterRed), 1);
    QCOMPARE(qRed(image.pixel(15, 19)), 100);
    QCOMPARE(qRed(image.pixel(15, 20)), 100);
  }

  void theCanvasImageAndALayerGiveTheSamePicture() {
    // The painter rasterises straight into a premultiplied image, and through a layer into any
    // other; both show the same surface.
    const Plot3dDataDto plot = test::gridSurface("ripple", 30, 30, surfaceRipple);
    Surface3dView view;
    view.showContours = view.showFloor = true;
    const QSize size(320, 240);
    QImage direct(size, QImage::Format_ARGB32_Premultiplied);
    QImage layered(size, QImage::Format_ARGB32);
    // The painter lives inside the loop body, so it has finished with each image before the two
    // are compared.
    for (QImage* image : {&direct, &layered}) {
      image->fill(Qt::black);
      QPainter painter(image);
      paintSurface3d(painter, size, plot, view);
    }
    // Both pictures are brought to one format first. The allowance of 2 per channel covers
    // rounding in the extra blending step of the layer.
    QVERIFY(largestChannelGap(direct, layered.convertToFormat(QImage::Format_ARGB32_Premultiplied)) <= 2);
  }

  void aDraftShowsTheSameSurfaceRoughly() {
    const Plot3dDataDto plot = test::gridSurface("ripple", 30, 30, surfaceRipple);
    Surface3dView view;
    // Box and colour bar are left out so that they do not add to the counts.
    view.showBox = view.showColorbar = false;
    const QSize size(320, 240);
    QImage full(size, QImage::Format_ARGB32_Premultiplied), draft(size, QImage::Format_ARGB32_Premultiplied);
    int fullPixels = 0, draftPixels = 0;
    // The tuples hold pointers, so the loop writes through them into the images and counters
    // declared above.
    for (auto [image, quality, count] : {std::tuple{&full, SurfacePaintQuality::full, &fullPixels},
                                         std::tuple{&draft, SurfacePaintQuality::draft, &draftPixels}}) {
      image->fill(Qt::black);
      QPainter painter(image);
      paintSurface3d(painter, size, plot, view, quality);
      painter.end();
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) *count += image->pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
    }
    QVERIFY(fullPixels > 10000);
    // The counts may differ by less than a twentieth: for 20000 pixels, by fewer than 1000.
    QVERIFY2(std::abs(fullPixels - draftPixels) < fullPixels / 20,
             qPrintable(QStringLiteral("%1 %2").arg(fullPixels).arg(draftPixels)));
  }

 private:
  std::unique_ptr<test::ThemeScope> m_theme;
};

KIV_TEST_MAIN(SurfaceRasterTest)
#include "surface_raster_test.moc"
