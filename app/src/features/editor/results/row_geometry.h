#pragma once

#include <QString>
#include <span>
#include <vector>

namespace kiv {

// The vertical grid every pane shares: gutter numbers, text lines and result rows start
// kTopInset below the pane's top and are exactly lineHeight high each, so that number k, text
// line k and result row k face each other.
struct RowGrid {
  static constexpr double kTopInset = 8;
  // Below the last gutter number and result row, before the column stretches to the pane.
  static constexpr double kColumnBottomSpace = 240;
  // Below the last text line.
  static constexpr double kEditorBottomSpace = 248;

  double lineHeight = 0;
};

// The line height as the text layout can place it: Qt positions lines in 1/64 pixel steps and
// cuts the rest off, so the grid uses the same step and every row lands where its line does.
double layoutLineHeight(double lineHeight);

// One row of the grid that crosses the viewport; top is in viewport coordinates.
struct RowSlot {
  int line = 0;
  double top = 0;
  bool operator==(const RowSlot&) const = default;
};

// The rows of a column of rowCount rows that cross a viewport of the given height whose top
// shows content offset scrollY. visualLines holds, per text line, the number of visual lines it
// takes (more than one when it wraps); an empty list, a line beyond it and a count below one all
// mean one. A wrapped line's row stays one line high, level with the line's first visual line.
std::vector<RowSlot> visibleRows(const RowGrid& grid, int rowCount, double scrollY, double viewportHeight,
                                 std::span<const int> visualLines = {});

// The content offset of row `line` when no line above it wraps.
double rowTop(const RowGrid& grid, int line);

// The height of a gutter or results column holding rowCount rows, before it stretches.
double columnContentHeight(const RowGrid& grid, int rowCount);

// The number of lines of a text: its pieces split at "\n" (an empty text has one).
int textLineCount(const QString& text);

// The row index the caret line gives the gutter and the results column.
int clampedActiveRow(int activeLine, int rowCount);

}  // namespace kiv
