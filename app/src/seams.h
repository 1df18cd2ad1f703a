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
// A matrix result's grid icon and double click do nothing (pressResultPill) → the matrix inspector.
// The matrix builder and the find bar keys pass on (SplitEditorView::isBound) → those features.
// The about box's and the footer's settings buttons and the status bar's Matrix button open nothing
// (EditorScreen::openAbout, StatusBarServices) → the settings window and the matrix builder.

}  // namespace kiv
