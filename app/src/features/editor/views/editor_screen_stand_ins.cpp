// Actions of the editor screen whose windows are provided by other features: each shows that it is
// not available yet (see seams.h). The feature that provides one deletes its stand-in here.
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/views/editor_screen.h"
#include "kiv/app/seams.h"

namespace kiv {
namespace {

void notAvailableYet(QWidget* context, const char* feature) {
  AppToast::show(context, QStringLiteral("Not available yet: ") + englishText(feature));
}

}  // namespace

void EditorScreen::openFile() {
  notAvailableYet(this, "Open file");
}
void EditorScreen::saveFile() {
  notAvailableYet(this, "Save");
}
void EditorScreen::saveFileAs() {
  notAvailableYet(this, "Save as");
}
void EditorScreen::openExportDialog() {
  notAvailableYet(this, "Export");
}
void EditorScreen::openFunctionStudio() {
  notAvailableYet(this, "Function Studio");
}
void EditorScreen::openFunctionPalette() {
  notAvailableYet(this, "Insert a function");
}
void EditorScreen::openSettings() {
  notAvailableYet(this, "Settings");
}
void EditorScreen::openGuide() {
  notAvailableYet(this, "Guide");
}
void EditorScreen::openMatrixBuilder() {
  notAvailableYet(this, "Matrix Studio");
}
void EditorScreen::openAbout() {
  notAvailableYet(this, "About Kiv");
}
void EditorScreen::openSamples() {
  notAvailableYet(this, "Sample sheets");
}
void EditorScreen::showWelcomeTour() {
  notAvailableYet(this, "Welcome tour");
}
void EditorScreen::checkForUpdates() {
  notAvailableYet(this, "Check for updates");
}

}  // namespace kiv
