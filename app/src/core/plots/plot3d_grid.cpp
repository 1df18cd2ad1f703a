/*
 * Checks the shape of a 3-D record once, so that code indexing its arrays can rely on the counts,
 * and gives axis lengths that can be divided by.
 */
#include "kiv/app/core/plots/plot3d_grid.h"

#include <cmath>

namespace kiv {

std::optional<Plot3dGrid> checkedPlot3dGrid(const Plot3dDataDto& plot) {
  if (plot.rows < 2 || plot.cols < 2) return std::nullopt;
  // Each count alone within the cap keeps the product from overflowing.
  if (plot.rows > kPlot3dMaxPoints || plot.cols > kPlot3dMaxPoints) return std::nullopt;
  const uint64_t points = plot.rows * plot.cols;
  // Surplus zs values are accepted; only too few refuse the record.
  if (points > kPlot3dMaxPoints || plot.zs.size() < points) return std::nullopt;
  Plot3dGrid grid;
  grid.rows = static_cast<size_t>(plot.rows);
  grid.cols = static_cast<size_t>(plot.cols);
  grid.points = static_cast<size_t>(points);
  grid.fullGrid = plot.xs.size() == grid.points && plot.ys.size() == grid.points;
  // 50 columns count as two stacked surfaces, while 25 or 60 columns count as one.
  grid.stacked = grid.cols > kPlot3dStackLines && grid.cols % kPlot3dStackLines == 0;
  return grid;
}

double plot3dAxisSpan(double span) {
  const double range = std::abs(span);
  return range < 1e-9 ? 1.0 : range;
}

}  // namespace kiv
