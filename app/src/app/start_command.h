#pragma once

#include <QString>
#include <functional>

namespace kiv {

class EditorScreen;

// Runs the command of the command palette with this id (see PaletteCommand::id) once the screen is
// shown with the first results of its sheet, as the program's start-up option asks. When the
// palette has no such command then, reportUnknown gets a message saying so and nothing runs.
void runCommandAtStart(EditorScreen& screen, const QString& id,
                       std::function<void(const QString&)> reportUnknown);

}  // namespace kiv
