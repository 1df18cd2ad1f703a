/*
 * Stateless arithmetic for pane widths, gutter width, line wrapping and taps below the text.
 */
#include "kiv/app/features/editor/views/pane_geometry.h"

#include <algorithm>
#include <cmath>

namespace kiv {

double clampPaneWidth(double minimumLeft, double minimumRight, double ratio, double total) {
  // Without this, std::max(0.0, NaN) would turn an unknown total into 0.
  if (std::isnan(total)) return total;
  total = std::max(0.0, total);
  // Minimums 240 and 180, ratio 0.1, total 500: 50 is raised to 240.
  if (total > minimumLeft + minimumRight) return std::clamp(ratio * total, minimumLeft, total - minimumRight);
  return total * std::clamp(ratio, 0.0, 1.0);
}

double gutterWidthFor(int rowCount, double fontSize, bool showLineNumbers) {
  if (!showLineNumbers) return PaneMetrics::kGutterOffWidth;
  int digits = 1;
  for (int n = std::max(rowCount, 0); n >= 10; n /= 10) ++digits;
  // 1200 rows at size 14: 4 x 7.7 + 26 = 56.8.
  return std::clamp(digits * (fontSize * 0.55) + 26, 38.0, 72.0);
}

bool editorWrapsIn(double windowWidth) {
  return windowWidth >= PaneMetrics::kWrapMinimumWindowWidth;
}

bool tapIsBelowText(double tapY, int rowCount, double lineHeight, double endCaretBottom) {
  double limit = rowCount * lineHeight + 8;
  if (endCaretBottom >= 0) limit = std::max(limit, endCaretBottom + 8 + 24);
  return tapY > limit;
}

}  // namespace kiv
