#include "kiv/app/features/plots/surface_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kiv {
namespace {

constexpr int kRasterSubRows = 4;
constexpr double kRasterSubRowWeight = 1.0 / kRasterSubRows;

// Each of the four 8-bit channels of x times a / 255, rounded.
inline uint32_t rasterByteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u);
  x &= 0xff00ff00u;
  return x | t;
}

inline int rasterCoverageByte(double coverage) {
  return std::clamp(static_cast<int>(coverage * 255 + 0.5), 0, 255);
}

// Length of the overlap of [a0, a1] and [b0, b1].
inline double rasterOverlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

QRgb surfacePremultiplied(QRgb color) {
  return qPremultiply(color);
}

SurfaceRaster::SurfaceRaster(QImage& image)
    : m_bits(image.bits()),
      m_stride(image.bytesPerLine()),
      m_width(image.width()),
      m_height(image.height()),
      m_coverage(static_cast<size_t>(image.width()) + 1, 0.0f) {}

void SurfaceRaster::blendPixel(int x, int y, QRgb color, int coverage) {
  auto* pixel = reinterpret_cast<uint32_t*>(m_bits + static_cast<qsizetype>(y) * m_stride) + x;
  const uint32_t source = coverage >= 255 ? color : rasterByteMul(color, static_cast<uint32_t>(coverage));
  *pixel = source + rasterByteMul(*pixel, 255 - qAlpha(source));
}

void SurfaceRaster::addSpan(double left, double right) {
  left = std::max(left, 0.0);
  right = std::min(right, static_cast<double>(m_width));
  if (!(right > left)) return;
  const int first = static_cast<int>(left);
  const int last = static_cast<int>(right);
  float* coverage = m_coverage.data();
  if (first == last) {
    coverage[first] += static_cast<float>((right - left) * kRasterSubRowWeight);
  } else {
    coverage[first] += static_cast<float>((first + 1 - left) * kRasterSubRowWeight);
    for (int x = first + 1; x < last; ++x) coverage[x] += static_cast<float>(kRasterSubRowWeight);
    coverage[last] += static_cast<float>((right - last) * kRasterSubRowWeight);
  }
  m_touchedLeft = std::min(m_touchedLeft, first);
  m_touchedRight = std::max(m_touchedRight, std::min(last, m_width - 1));
}

void SurfaceRaster::fillQuad(const QPointF* p, QRgb color) {
  double minX = p[0].x(), maxX = minX, minY = p[0].y(), maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, p[i].x());
    maxX = std::max(maxX, p[i].x());
    minY = std::min(minY, p[i].y());
    maxY = std::max(maxY, p[i].y());
  }
  if (!std::isfinite(minX + maxX + minY + maxY)) return;
  if (maxX <= 0 || minX >= m_width || maxY <= 0 || minY >= m_height) return;
  const int firstRow = std::max(0, static_cast<int>(std::floor(minY)));
  const int lastRow = std::min(m_height - 1, static_cast<int>(std::ceil(maxY)) - 1);
  for (int y = firstRow; y <= lastRow; ++y) {
    m_touchedLeft = INT_MAX;
    m_touchedRight = -1;
    for (int s = 0; s < kRasterSubRows; ++s) {
      const double sy = y + (s + 0.5) * kRasterSubRowWeight;
      if (sy < minY || sy >= maxY) continue;
      double crossings[4];
      int count = 0;
      for (int e = 0; e < 4; ++e) {
        const QPointF& a = p[e];
        const QPointF& b = p[(e + 1) & 3];
        if ((a.y() <= sy) == (b.y() <= sy)) continue;
        const double x = a.x() + (sy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        int at = count++;
        while (at > 0 && crossings[at - 1] > x) {
          crossings[at] = crossings[at - 1];
          --at;
        }
        crossings[at] = x;
      }
      for (int i = 0; i + 1 < count; i += 2) addSpan(crossings[i], crossings[i + 1]);
    }
    float* coverage = m_coverage.data();
    for (int x = m_touchedLeft; x <= m_touchedRight; ++x) {
      const int byte = rasterCoverageByte(coverage[x]);
      coverage[x] = 0;
      if (byte > 0) blendPixel(x, y, color, byte);
    }
  }
}

void SurfaceRaster::drawLine(QPointF a, QPointF b, QRgb color, double width) {
  if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
  const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
  // Walk along the major axis one pixel at a time; across it, the line covers a band whose
  // height grows with the slope, spread over the pixels it overlaps.
  double major0 = steep ? a.y() : a.x(), minor0 = steep ? a.x() : a.y();
  double major1 = steep ? b.y() : b.x(), minor1 = steep ? b.x() : b.y();
  if (major1 < major0) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const int majorSize = steep ? m_height : m_width;
  const int minorSize = steep ? m_width : m_height;
  const double length = major1 - major0;
  const double gradient = length > 1e-12 ? (minor1 - minor0) / length : 0.0;
  const double band = width * std::sqrt(1 + gradient * gradient);
  const int first = std::max(0, static_cast<int>(std::floor(major0)));
  const int last = std::min(majorSize - 1, static_cast<int>(std::floor(major1)));
  for (int m = first; m <= last; ++m) {
    // A line shorter than a pixel still shows, in proportion to its length.
    const double along = length > 1e-12 ? rasterOverlap(m, m + 1, major0, major1) : 1.0;
    if (along <= 0) continue;
    const double centre = std::clamp(m + 0.5, major0, major1);
    const double mid = minor0 + (centre - major0) * gradient;
    const double top = mid - band / 2;
    const double bottom = mid + band / 2;
    const int from = std::max(0, static_cast<int>(std::floor(top)));
    const int to = std::min(minorSize - 1, static_cast<int>(std::floor(bottom)));
    for (int n = from; n <= to; ++n) {
      const int byte = rasterCoverageByte(std::min(1.0, rasterOverlap(n, n + 1, top, bottom)) * along);
      if (byte <= 0) continue;
      if (steep) {
        blendPixel(n, m, color, byte);
      } else {
        blendPixel(m, n, color, byte);
      }
    }
  }
}

}  // namespace kiv
