#pragma once

#include <QString>

// The application's seams: each entry stands in for a feature that is not built yet and names
// the feature that replaces it. Building a feature deletes its entry here; for the declared ones
// the compiler then points at every place that used the stand-in.
namespace kiv {

// The colour badge asks for a colour with the toolkit's colour dialog (ColorBadge::openPicker) → the
// settings window's colour picker.
// The about box's and the footer's settings buttons open nothing (EditorScreen::openAbout,
// StatusBarServices) → the settings window.
// The editor screen's actions of windows not built yet show "Not available yet: …"
// (editor_screen_stand_ins.cpp: openSettings → the settings window).

}  // namespace kiv
