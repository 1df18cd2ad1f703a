#include "kiv/app/core/services/feature_windows.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "kiv/app/features/settings/color_picker_dialog.h"

namespace kiv {
namespace {

// Sets the hooks once, when the program starts: every program that links the application (the
// runner, each test program) gets the same windows. The build links this file whole.
[[maybe_unused]] const bool kFeatureWindowsWired = [] {
  FeatureWindows& windows = featureWindows();
  windows.openPlotViewer = [](QWidget* context, const PlotDataDto& plot) { PlotViewer::open(context, plot); };
  windows.openPlot3dStudio = [](QWidget* context, const Plot3dDataDto& plot) {
    Plot3dStudio::open(context, plot);
  };
  windows.openPlotsForScreenshot = [](QWidget* context, const std::vector<LineResultDto>& lines) {
    openPlotViewerForScreenshot(context, lines);
    openPlot3dStudioForScreenshot(context, lines);
  };
  windows.inspectMatrix = [](QWidget* context, const QString& source, const QString& matrix) {
    ExpandedMatrixDialog::show(context, source, matrix);
  };
  windows.pickColor = [](QWidget* context, QColor current, QColor defaultColor, const QString& title) {
    return ColorPickerDialog::pick(context, current, defaultColor, title);
  };
  return true;
}();

}  // namespace
}  // namespace kiv
