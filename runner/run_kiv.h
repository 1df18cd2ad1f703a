#pragma once

#include <QStringList>

namespace kiv {

enum ExitCode : int { exitNormal = 0, exitNoWindow = 1 };

// Runs the program inside an existing QApplication: a later start of the same user activates the
// running one and ends with exitNormal; otherwise the main window runs until it is closed. The
// arguments may ask for a command of the command palette to run at start (see StartOptions).
int runKiv(const QStringList& arguments);

}  // namespace kiv
