#pragma once

#include <QString>

// The application's seams: each entry stands in for a feature that is not built yet and names
// the feature that replaces it. Building a feature deletes its entry here; for the declared ones
// the compiler then points at every place that used the stand-in.
namespace kiv {

// A failed evaluation shows as an error toast (EditorScreen::showEngineError) → the status bar's error
// display.
// A matrix result's grid icon and double click do nothing (pressResultPill) → the matrix inspector.
// Save, open, the matrix builder and the find bar keys pass on (SplitEditorView::isBound) → those features.
// The status bar and its footer have no place on the editor screen (EditorScreen) → the status bar.

}  // namespace kiv
