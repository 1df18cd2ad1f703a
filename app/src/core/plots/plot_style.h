#pragma once

#include <QColor>
#include <QString>

namespace kiv {

// How the 2-D chart maps y values to pixels.
enum class PlotScaleMode { linear, logarithmic, dualAxis };
// How the 2-D chart draws each series.
enum class Plot2dStyle { line, stem, scatter, area };

// "PlotScaleMode." and the value's name.
QString plotScaleModeText(PlotScaleMode mode);
// "Plot2dStyle." and the value's name.
QString plot2dStyleText(Plot2dStyle style);

// The colour of series `index`: the accent for 0, else entry (index - 1) mod 8 of the palette.
QColor plotSeriesColor(int index, const QColor& accent);
// The same with the current theme's accent.
QColor getPlotSeriesColor(int index);

// sign(x) × log10(1 + |x|): the chart's logarithmic scale, defined for every sign.
double symLog(double x);

}  // namespace kiv
