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
// Save, open and the find bar keys pass on (SplitEditorView::isBound) → those features.
// The colour badge asks for a colour with the toolkit's colour dialog (ColorBadge::openPicker) → the
// settings window's colour picker.
// The status bar and its footer have no place on the editor screen (EditorScreen) → the status bar.

}  // namespace kiv
