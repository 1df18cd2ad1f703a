#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <vector>

namespace kiv {

// A small antialiased rasteriser for the many tiny quadrilaterals and hairlines of a surface. It
// paints straight into a premultiplied image, each shape blended over what is there (source over),
// so shapes drawn back to front give the painter's algorithm. QPainter spends several microseconds
// setting up every shape; a grid of 40,000 points has as many quads, each a few pixels wide, and
// here each costs a fraction of a microsecond.
class SurfaceRaster {
 public:
  // image must be Format_ARGB32_Premultiplied; coordinates are its pixels.
  explicit SurfaceRaster(QImage& image);

  // Fills the quadrilateral p[0..3] (even-odd, as QPainter::drawPolygon does) with a colour whose
  // coverage is measured on four sub-rows per pixel and exactly across each sub-row.
  void fillQuad(const QPointF* p, QRgb color);
  // A line of the given width (up to about 1.5 pixels) from a to b, antialiased across it.
  void drawLine(QPointF a, QPointF b, QRgb color, double width);

 private:
  void blendPixel(int x, int y, QRgb color, int coverage);
  void addSpan(double left, double right);

  uchar* m_bits;
  qsizetype m_stride;
  int m_width;
  int m_height;
  std::vector<float> m_coverage;  // one row of accumulated coverage, 0..1 per pixel
  int m_touchedLeft = 0;
  int m_touchedRight = -1;
};

// The colour as premultiplied ARGB.
QRgb surfacePremultiplied(QRgb color);

}  // namespace kiv
