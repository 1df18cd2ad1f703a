#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "kiv/app/api/bridge_records.h"

class QWidget;

namespace kiv {

// The windows one feature opens for another: the results column opens the plot windows and the
// matrix inspector, a colour badge the colour picker. Features do not include each other, so the
// results column calls these hooks and the shell sets them to the windows of the features that
// own them. A hook that is not set does nothing (the colour picker then picks nothing).
struct FeatureWindows {
  // The plot viewer over context's window, for a 2-D plot and the line that asked for it.
  std::function<void(QWidget* context, const PlotDataDto& plot, const QString& sourceLine)> openPlotViewer;
  // The 3-D studio over context's window, for a 3-D plot.
  std::function<void(QWidget* context, const Plot3dDataDto& plot)> openPlot3dStudio;
  // The inspector of a matrix result: the line's source and its matrix text.
  std::function<void(QWidget* context, const QString& source, const QString& matrix)> inspectMatrix;
  // The colour picker, which returns at once: done runs once when it closes, with the colour
  // chosen or none when cancelled.
  std::function<void(QWidget* context, QColor current, QColor defaultColor, const QString& title,
                     std::function<void(std::optional<QColor>)> done)>
      pickColor;
};

// The hooks of this program, set once by the shell before any window opens.
FeatureWindows& featureWindows();

}  // namespace kiv
