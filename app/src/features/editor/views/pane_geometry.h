#pragma once

namespace kiv {

// Widths of the split editor: panes, dividers, the gutter and the parts of a pane.
struct PaneMetrics {
  static constexpr double kResultsDividerWidth = 7;
  static constexpr double kPaneDividerWidth = 9;
  static constexpr double kMainEditorMinimum = 240;
  static constexpr double kMainResultsMinimum = 180;
  static constexpr double kDetachedEditorMinimum = 200;
  static constexpr double kDetachedResultsMinimum = 140;
  static constexpr double kPaneMinimum = 320;
  static constexpr double kDetachedHeaderHeight = 28;
  static constexpr double kDetachedBorder = 1;
  static constexpr double kGutterOffWidth = 8;
  // Windows narrower than this never wrap editor lines; they scroll sideways instead.
  static constexpr double kWrapMinimumWindowWidth = 600;
};

// The width of the left part of a space of width total split at ratio, each part keeping its
// minimum while the space allows; a narrower space is shared by the bare ratio. Never negative.
double clampPaneWidth(double minimumLeft, double minimumRight, double ratio, double total);

// The gutter's width for rowCount rows at font size F: 8 with line numbers off, else the digits
// of rowCount times F x 0.55 plus 26, kept within 38 .. 72.
double gutterWidthFor(int rowCount, double fontSize, bool showLineNumbers);

// Whether editor lines wrap in a window of this width.
bool editorWrapsIn(double windowWidth);

// Whether a tap at tapY (in the editor stack) lies below the text, so that it moves the caret to
// the end: below rowCount rows, and below the end caret's bottom (when known) by 32.
bool tapIsBelowText(double tapY, int rowCount, double lineHeight, double endCaretBottom = -1);

}  // namespace kiv
