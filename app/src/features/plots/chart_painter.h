#pragma once

#include "kiv/app/core/plots/chart_layout.h"

class QPainter;

namespace kiv {

// Paints a laid-out chart: grid, labels, zero lines, the series in their style (clipped to the
// plot), then the hover read-out on top.
void paintChart(QPainter& painter, const ChartLayout& layout, Plot2dStyle style, const ChartColors& colors);

}  // namespace kiv
