#include "kiv/app/features/plots/surface_raster.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kiv {
namespace {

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

inline int rasterCoverageByte(float coverage) {
  return static_cast<int>(coverage * 255 + 0.5f);
}

// floor and ceil for values well inside the int range (coordinates are clipped to the image first
// or bounded by the camera); std::floor is a library call on the baseline instruction set.
inline int rasterFloor(double v) {
  const int i = static_cast<int>(v);
  return i - (v < i ? 1 : 0);
}

inline int rasterCeil(double v) {
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

// Coordinates far outside any canvas are cut down to this, so the int conversions stay exact.
constexpr double kRasterFar = 1 << 24;

inline double rasterNear(double v) {
  return std::clamp(v, -kRasterFar, kRasterFar);
}

// All four corners are numbers (std::min and std::max would silently drop a NaN).
inline bool rasterFinite(const QPointF* p) {
  return std::isfinite(p[0].x() + p[0].y() + p[1].x() + p[1].y() + p[2].x() + p[2].y() + p[3].x() + p[3].y());
}

struct QuadBounds {
  double minX, maxX, minY, maxY;
};

// The box around a quad's four corners; none when a corner is not a number or the box misses a
// width × height image.
std::optional<QuadBounds> quadBounds(const QPointF* p, int width, int height) {
  if (!rasterFinite(p)) return std::nullopt;
  QuadBounds b{p[0].x(), p[0].x(), p[0].y(), p[0].y()};
  for (int i = 1; i < 4; ++i) {
    b.minX = std::min(b.minX, p[i].x());
    b.maxX = std::max(b.maxX, p[i].x());
    b.minY = std::min(b.minY, p[i].y());
    b.maxY = std::max(b.maxY, p[i].y());
  }
  if (b.maxX <= 0 || b.minX >= width || b.maxY <= 0 || b.minY >= height) return std::nullopt;
  return b;
}

// Length of the overlap of [a0, a1] and [b0, b1].
inline double rasterOverlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

SurfaceRaster::SurfaceRaster(QImage& image)
    : m_bits(image.bits()),
      m_stride(image.bytesPerLine()),
      m_width(image.width()),
      m_height(image.height()) {}

__attribute__((always_inline)) inline void SurfaceRaster::blendPixel(int x, int y, QRgb color, int coverage) {
  auto* pixel = reinterpret_cast<uint32_t*>(m_bits + static_cast<qsizetype>(y) * m_stride) + x;
  const uint32_t source = coverage >= 255 ? color : rasterByteMul(color, static_cast<uint32_t>(coverage));
  *pixel = source + rasterByteMul(*pixel, 255 - qAlpha(source));
}

void SurfaceRaster::accumulateEdge(QPointF from, QPointF to) {
  // Signed area accumulation: in each row it crosses, an edge adds the area it leaves to its right
  // (positive going down, negative going up); a running sum along a row then gives the coverage of
  // every pixel exactly. Coordinates are relative to the buffer's top-left, across within
  // [0, width - 2].
  if (from.y() == to.y()) return;
  float direction = 1;
  if (from.y() > to.y()) {
    std::swap(from, to);
    direction = -1;
  }
  const double slope = (to.x() - from.x()) / (to.y() - from.y());
  const int firstRow = std::max(0, rasterFloor(rasterNear(from.y())));
  const int endRow = std::min(m_accHeight, rasterCeil(rasterNear(to.y())));
  // Rounding must not carry x past the buffer's sides.
  const double limit = m_accWidth - 2;
  double x = std::clamp(from.x() + (std::max(static_cast<double>(firstRow), from.y()) - from.y()) * slope,
                        0.0, limit);
  for (int y = firstRow; y < endRow; ++y) {
    float* row = m_accumulation.data() + static_cast<size_t>(y) * static_cast<size_t>(m_accWidth);
    const double dy = std::min(y + 1.0, to.y()) - std::max(static_cast<double>(y), from.y());
    const double next = std::clamp(x + slope * dy, 0.0, limit);
    const float d = static_cast<float>(dy) * direction;
    const double x0 = std::min(x, next);
    const double x1 = std::max(x, next);
    const int x0i = rasterFloor(x0);
    const double x0floor = x0i;
    const int x1i = rasterCeil(x1);
    const double x1ceil = x1i;
    if (x1i <= x0i + 1) {
      const float middle = static_cast<float>(0.5 * (x + next) - x0floor);
      row[x0i] += d - d * middle;
      row[x0i + 1] += d * middle;
    } else {
      const double inverse = 1 / (x1 - x0);
      const double x0f = x0 - x0floor;
      const double a0 = 0.5 * inverse * (1 - x0f) * (1 - x0f);
      const double x1f = x1 - x1ceil + 1;
      const double am = 0.5 * inverse * x1f * x1f;
      row[x0i] += d * static_cast<float>(a0);
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * static_cast<float>(1 - a0 - am);
      } else {
        const double a1 = inverse * (1.5 - x0f);
        row[x0i + 1] += d * static_cast<float>(a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * static_cast<float>(inverse);
        const double a2 = a1 + (x1i - x0i - 3) * inverse;
        row[x1i - 1] += d * static_cast<float>(1 - a2 - am);
      }
      row[x1i] += d * static_cast<float>(am);
    }
    x = next;
  }
}

void SurfaceRaster::fillQuadSmooth(const QPointF* p, QRgb color) {
  const std::optional<QuadBounds> bounds = quadBounds(p, m_width, m_height);
  if (!bounds) return;
  const auto [minX, maxX, minY, maxY] = *bounds;
  // The quad's box clipped to the image. Parts outside it across are moved onto its sides, which
  // keeps the coverage inside it; rows outside are skipped by the accumulation.
  const int left = std::max(0, rasterFloor(rasterNear(minX)));
  const int right = std::min(m_width, rasterCeil(rasterNear(maxX)));
  const int top = std::max(0, rasterFloor(rasterNear(minY)));
  const int bottom = std::min(m_height, rasterCeil(rasterNear(maxY)));
  const int columns = right - left;
  m_accWidth = columns + 2;
  m_accHeight = bottom - top;
  const size_t cells = static_cast<size_t>(m_accWidth) * static_cast<size_t>(m_accHeight);
  if (m_accumulation.size() < cells) m_accumulation.resize(cells, 0.0f);
  QPointF local[4];
  for (int i = 0; i < 4; ++i)
    local[i] = QPointF(std::clamp(p[i].x() - left, 0.0, static_cast<double>(columns)), p[i].y() - top);
  for (int i = 0; i < 4; ++i) accumulateEdge(local[i], local[(i + 1) & 3]);

  for (int y = 0; y < m_accHeight; ++y) {
    float* row = m_accumulation.data() + static_cast<size_t>(y) * static_cast<size_t>(m_accWidth);
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits + static_cast<qsizetype>(top + y) * m_stride) + left;
    float sum = 0;
    for (int x = 0; x < columns; ++x) {
      sum += row[x];
      row[x] = 0;
      const int byte = rasterCoverageByte(std::min(1.0f, std::abs(sum)));
      if (byte == 0) continue;
      const uint32_t source = byte >= 255 ? color : rasterByteMul(color, static_cast<uint32_t>(byte));
      pixels[x] = source + rasterByteMul(pixels[x], 255 - qAlpha(source));
    }
    row[columns] = 0;
    row[columns + 1] = 0;
  }
}

void SurfaceRaster::fillQuad(const QPointF* p, QRgb color) {
  if (m_draft) {
    fillQuadAliased(p, color);
  } else {
    fillQuadSmooth(p, color);
  }
}

void SurfaceRaster::fillQuadAliased(const QPointF* p, QRgb color) {
  const std::optional<QuadBounds> bounds = quadBounds(p, m_width, m_height);
  if (!bounds) return;
  const auto [minX, maxX, minY, maxY] = *bounds;
  // Pixels whose centres lie inside, even-odd, row by row.
  double slopes[4];
  for (int e = 0; e < 4; ++e) {
    const QPointF& a = p[e];
    const QPointF& b = p[(e + 1) & 3];
    slopes[e] = a.y() == b.y() ? 0.0 : (b.x() - a.x()) / (b.y() - a.y());
  }
  const int firstRow = std::max(0, rasterCeil(rasterNear(minY) - 0.5));
  const int lastRow = std::min(m_height - 1, rasterFloor(rasterNear(maxY) - 0.5));
  for (int y = firstRow; y <= lastRow; ++y) {
    const double sy = y + 0.5;
    double crossings[4];
    int count = 0;
    for (int e = 0; e < 4; ++e) {
      const QPointF& a = p[e];
      const QPointF& b = p[(e + 1) & 3];
      if ((a.y() <= sy) == (b.y() <= sy)) continue;
      const double x = a.x() + (sy - a.y()) * slopes[e];
      int at = count++;
      while (at > 0 && crossings[at - 1] > x) {
        crossings[at] = crossings[at - 1];
        --at;
      }
      crossings[at] = x;
    }
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits + static_cast<qsizetype>(y) * m_stride);
    const uint32_t keep = 255 - qAlpha(color);
    for (int i = 0; i + 1 < count; i += 2) {
      const int from = std::max(0, rasterCeil(rasterNear(crossings[i]) - 0.5));
      const int to = std::min(m_width, rasterCeil(rasterNear(crossings[i + 1]) - 0.5));
      for (int x = from; x < to; ++x) pixels[x] = color + rasterByteMul(pixels[x], keep);
    }
  }
}

namespace {

// Cuts the segment a-b to the box [x0, x1] × [y0, y1] (Liang-Barsky); false when nothing is left.
bool rasterClipSegment(QPointF& a, QPointF& b, double x0, double y0, double x1, double y1) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double enter = 0, leave = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  if (!(enter <= leave)) return false;
  const QPointF start = a;
  a = QPointF(start.x() + enter * dx, start.y() + enter * dy);
  b = QPointF(start.x() + leave * dx, start.y() + leave * dy);
  return std::isfinite(a.x() + a.y() + b.x() + b.y());
}

}  // namespace

void SurfaceRaster::drawLine(QPointF a, QPointF b, QRgb color, double width) {
  if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
  // Only the part over the image (and a margin for the line's width) is walked.
  if (!rasterClipSegment(a, b, -2, -2, m_width + 2, m_height + 2)) return;
  const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
  // Walk along the major axis one pixel at a time; across it, the line covers a band whose
  // height grows with the slope, spread over the pixels it overlaps (in a draft, the one pixel
  // under its middle, at the strength of its width).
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
  const int first = std::max(0, rasterFloor(major0));
  const int last = std::min(majorSize - 1, rasterFloor(major1));
  if (m_draft) {
    // One pixel per step, under the line's middle, at the strength of its width.
    const uint32_t source =
        rasterByteMul(color, static_cast<uint32_t>(rasterCoverageByte(std::min(1.0, width))));
    const uint32_t keep = 255 - qAlpha(source);
    double mid = minor0 + (first + 0.5 - major0) * gradient;
    for (int m = first; m <= last; ++m, mid += gradient) {
      const int n = rasterFloor(mid);
      if (n < 0 || n >= minorSize) continue;
      const int x = steep ? n : m;
      const int y = steep ? m : n;
      auto* pixel = reinterpret_cast<uint32_t*>(m_bits + static_cast<qsizetype>(y) * m_stride) + x;
      *pixel = source + rasterByteMul(*pixel, keep);
    }
    return;
  }
  for (int m = first; m <= last; ++m) {
    // A line shorter than a pixel still shows, in proportion to its length.
    const double along = length > 1e-12 ? rasterOverlap(m, m + 1, major0, major1) : 1.0;
    if (along <= 0) continue;
    const double centre = std::clamp(m + 0.5, major0, major1);
    const double mid = minor0 + (centre - major0) * gradient;
    const double top = mid - band / 2;
    const double bottom = mid + band / 2;
    const int from = std::max(0, rasterFloor(top));
    const int to = std::min(minorSize - 1, rasterFloor(bottom));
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
