#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <vector>

namespace kiv {

// A small antialiased rasteriser for the many small quadrilaterals and hairlines of a surface. It
// paints straight into a premultiplied image, each shape blended over what is there (source over),
// so shapes drawn back to front give the painter's algorithm. QPainter spends several microseconds
// setting up every shape; a grid of 40,000 points has as many quads, each a few pixels wide, and
// here each costs a fraction of a microsecond.
class SurfaceRaster {
 public:
  // image must be Format_ARGB32_Premultiplied; coordinates are its pixels.
  explicit SurfaceRaster(QImage& image);

  // Fills the quadrilateral p[0..3] with a colour, each pixel by the exact area the quad covers in
  // it. (A quad's winding is never more than one, so this agrees with QPainter's even-odd fill.)
  void fillQuad(const QPointF* p, QRgb color);
  // A line of the given width (up to about 1.5 pixels) from a to b, antialiased across it.
  void drawLine(QPointF a, QPointF b, QRgb color, double width);

  // A draft is drawn without antialiasing, two to three times faster: while the surface moves.
  void setDraft(bool draft) { m_draft = draft; }

 private:
  void blendPixel(int x, int y, QRgb color, int coverage);
  void fillQuadSmooth(const QPointF* p, QRgb color);
  void fillQuadAliased(const QPointF* p, QRgb color);
  void accumulateEdge(QPointF from, QPointF to);

  uchar* m_bits;
  qsizetype m_stride;
  int m_width;
  int m_height;
  // Signed area per pixel of the quad being filled, over its box plus one column; all zero
  // between quads.
  std::vector<float> m_accumulation;
  int m_accWidth = 0;
  int m_accHeight = 0;
  bool m_draft = false;
};

}  // namespace kiv
