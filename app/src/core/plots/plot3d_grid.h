#pragma once

#include <cstddef>
#include <optional>

#include "kiv/app/api/bridge_records.h"

namespace kiv {

// The most grid points a 3-D view reads; a larger record is refused rather than painted slowly.
inline constexpr size_t kPlot3dMaxPoints = 40000;
// Several surfaces arrive stacked in one grid, this many grid lines each.
inline constexpr size_t kPlot3dStackLines = 25;

// The checked shape of a 3-D record. Point i = rows × j + k with k the inner index (0..rows-1) and j
// the grid line (0..cols-1). With a full grid, xs and ys hold the x and y of every point.
struct Plot3dGrid {
  size_t rows = 0;
  size_t cols = 0;
  size_t points = 0;
  bool fullGrid = false;
  bool stacked = false;  // cols above 25 and a multiple of it: separate surfaces of 25 lines
};

// The grid of a record, or none when it has under 2 rows or columns, rows × cols overflows or
// passes kPlot3dMaxPoints, or zs holds fewer values than that.
std::optional<Plot3dGrid> checkedPlot3dGrid(const Plot3dDataDto& plot);

// The length an axis is scaled by: the size of its range, or 1 for a range under 1e-9 (a flat axis).
double plot3dAxisSpan(double span);

}  // namespace kiv
