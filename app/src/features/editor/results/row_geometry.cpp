/*
 * Turns line numbers into vertical positions on the shared row grid and picks the rows a scrolled
 * viewport shows. Without wrap counts visibleRows computes its first row directly; with them it
 * walks down from the top, since heights above then vary.
 */
#include "kiv/app/features/editor/results/row_geometry.h"

#include <algorithm>
#include <cmath>

namespace kiv {

double layoutLineHeight(double lineHeight) {
  if (!(lineHeight > 0)) return 0;
  // Cuts to 1/64 steps: 21.7 gives floor(1388.8) / 64 = 21.6875. The small addend keeps a product
  // just under a whole number from losing a step.
  return std::floor(lineHeight * 64.0 + 1e-6) / 64.0;
}

double rowTop(const RowGrid& grid, int line) {
  return RowGrid::kTopInset + line * grid.lineHeight;
}

double columnContentHeight(const RowGrid& grid, int rowCount) {
  return RowGrid::kTopInset + std::max(0, rowCount) * grid.lineHeight + RowGrid::kColumnBottomSpace;
}

namespace {

int visualLinesOf(std::span<const int> visualLines, int line) {
  if (line >= static_cast<int>(visualLines.size())) return 1;
  return std::max(1, visualLines[static_cast<size_t>(line)]);
}

}  // namespace

std::vector<RowSlot> visibleRows(const RowGrid& grid, int rowCount, double scrollY, double viewportHeight,
                                 std::span<const int> visualLines) {
  std::vector<RowSlot> rows;
  const double height = grid.lineHeight;
  if (rowCount <= 0 || !(height > 0) || !(viewportHeight > 0)) return rows;

  int line = 0;
  double top = RowGrid::kTopInset - scrollY;
  if (visualLines.empty()) {
    // Every line one visual line: jump straight to the first row that reaches the viewport.
    line = std::clamp(static_cast<int>(std::floor((scrollY - RowGrid::kTopInset) / height)), 0, rowCount);
    // With height 20 and scrollY 100, floor(92 / 20) = 4, and row 4 starts at 8 + 80 - 100 = -12.
    top = rowTop(grid, line) - scrollY;
  } else {
    while (line < rowCount) {
      const double bottom = top + visualLinesOf(visualLines, line) * height;
      if (bottom > 0) break;
      top = bottom;
      ++line;
    }
  }
  for (; line < rowCount && top < viewportHeight; ++line) {
    // A wrapped line whose first visual line has scrolled out gets no slot, though its full height
    // still moves top.
    if (top + height > 0) rows.push_back({line, top});
    top += visualLinesOf(visualLines, line) * height;
  }
  return rows;
}

int textLineCount(const QString& text) {
  return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

int clampedActiveRow(int activeLine, int rowCount) {
  return std::clamp(activeLine, 0, std::max(0, rowCount - 1));
}

}  // namespace kiv
