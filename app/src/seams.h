#pragma once

#include <QString>

// The application's seams: each entry stands in for a feature that is not built yet and names
// the feature that replaces it. Building a feature deletes its entry here; for the declared ones
// the compiler then points at every place that used the stand-in.
namespace kiv {

// The editor screen's actions of windows not built yet show "Not available yet: …"
// (editor_screen_stand_ins.cpp: openGuide, showWelcomeTour → the guide and the welcome tour).
// The command palette lists no guide pages (EditorScreen::buildCommands) → the guide content.

}  // namespace kiv
