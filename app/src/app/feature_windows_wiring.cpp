#include "kiv/app/core/services/feature_windows.h"
#include "kiv/app/core/settings/settings_controller.h"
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
  windows.openPlotViewer = [](QWidget* context, const PlotDataDto& plot, const QString& sourceLine) {
    PlotViewer::open(context, plot, {}, sourceLine);
  };
  windows.openPlot3dStudio = [](QWidget* context, const Plot3dDataDto& plot) {
    Plot3dStudio::open(context, plot);
  };
  windows.inspectMatrix = [](QWidget* context, const QString& source, const QString& matrix) {
    // The result was shown with the separators in use.
    const EditorPreferences& settings = SettingsController::instance().preferences();
    ExpandedMatrixDialog::show(context, source, matrix,
                               {settings.thousandsSeparator, settings.decimalSeparator});
  };
  windows.pickColor = [](QWidget* context, QColor current, QColor defaultColor, const QString& title,
                         std::function<void(std::optional<QColor>)> done) {
    ColorPickerDialog::show(context, current, defaultColor, title, std::move(done));
  };
  return true;
}();

}  // namespace
}  // namespace kiv
