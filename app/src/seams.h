#pragma once

#include <QString>

// The application's seams: each entry stands in for a feature that is not built yet and names
// the feature that replaces it. Building a feature deletes its entry here; for the declared ones
// the compiler then points at every place that used the stand-in.
namespace kiv {

// Interface texts stay English → the language controller and its translations.
inline QString englishText(const char* english) {
  return QString::fromUtf8(english);
}
// A failed evaluation shows as an error toast (EditorScreen::showEngineError) → the status bar's error
// display.
// A matrix result's grid icon and double click do nothing (pressResultPill) → the matrix inspector.
// Save, open and the matrix builder keys pass on (SplitEditorView::isBound) → those features.
// The editor screen's actions of other windows show "Not available yet: …"
// (editor_screen_stand_ins.cpp: openFile, saveFile, saveFileAs, openExportDialog → the file dialogs;
// openFunctionStudio, openFunctionPalette → the function studio; openMatrixBuilder → the matrix
// builder; openSettings, openGuide, showWelcomeTour → the settings and help windows; openAbout → the
// about box; openSamples → the samples gallery; checkForUpdates → the update check).
// The command palette lists no guide pages (EditorScreen::buildCommands) → the guide content.
// The status bar and its footer have no place on the editor screen (EditorScreen) → the status bar.

}  // namespace kiv
