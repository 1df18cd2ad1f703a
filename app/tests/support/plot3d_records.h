#pragma once

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "kiv/app/api/bridge_records.h"

// 3-D plot records for the surface views' tests, laid out the way the engine fills them.
namespace kiv::test {

// A grid-layout surface of rows × cols points over [-1, 1]²: xs the rows inner x values, ys the
// cols y values, zs at rows × j + k; ranges from the finite heights.
inline Plot3dDataDto gridSurface(const std::string& label, size_t rows, size_t cols,
                                 const std::function<double(double, double)>& f) {
  Plot3dDataDto plot;
  plot.label = label;
  plot.rows = rows;
  plot.cols = cols;
  const auto at = [](size_t i, size_t n) {
    return n < 2 ? 0.0 : -1 + 2.0 * static_cast<double>(i) / (n - 1);
  };
  for (size_t k = 0; k < rows; ++k) plot.xs.push_back(at(k, rows));
  for (size_t j = 0; j < cols; ++j) plot.ys.push_back(at(j, cols));
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (size_t j = 0; j < cols; ++j) {
    for (size_t k = 0; k < rows; ++k) {
      const double z = f(at(k, rows), at(j, cols));
      plot.zs.push_back(z);
      if (std::isfinite(z)) {
        low = std::min(low, z);
        high = std::max(high, z);
      }
    }
  }
  plot.x_min = plot.y_min = -1;
  plot.x_max = plot.y_max = 1;
  plot.z_min = std::isfinite(low) ? low : 0;
  plot.z_max = std::isfinite(high) ? high : 1;
  return plot;
}

// The largest difference of one colour channel between two pictures of the same size.
inline int largestChannelGap(const QImage& a, const QImage& b) {
  int gap = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      gap = std::max(
          {gap, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return gap;
}

}  // namespace kiv::test
